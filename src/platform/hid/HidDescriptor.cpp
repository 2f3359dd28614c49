#include "platform/hid/HidDescriptor.h"

#include <algorithm>
#include <map>

namespace qova::hid {
namespace {

// Item types and tags of the short item prefix byte.
enum : BYTE { kTypeMain = 0, kTypeGlobal = 1, kTypeLocal = 2 };
enum : BYTE { kMainInput = 0x8, kMainOutput = 0x9, kMainCollection = 0xA, kMainFeature = 0xB, kMainEndCollection = 0xC };
enum : BYTE {
  kGlobalUsagePage = 0x0, kGlobalLogicalMin = 0x1, kGlobalLogicalMax = 0x2, kGlobalPhysicalMin = 0x3,
  kGlobalPhysicalMax = 0x4, kGlobalUnitExponent = 0x5, kGlobalUnit = 0x6, kGlobalReportSize = 0x7,
  kGlobalReportId = 0x8, kGlobalReportCount = 0x9, kGlobalPush = 0xA, kGlobalPop = 0xB
};
enum : BYTE { kLocalUsage = 0x0, kLocalUsageMin = 0x1, kLocalUsageMax = 0x2 };
constexpr BYTE kLongItemPrefix = 0xFE;

// Limits beyond which a descriptor is refused (the kernel's own, mostly).
constexpr std::uint32_t kMaxReportSize = 256;
constexpr std::uint32_t kMaxReportCount = 12288;
constexpr std::size_t kMaxGlobalStack = 16;
constexpr std::size_t kMaxCollectionDepth = 32;
constexpr std::size_t kMaxTopLevelCollections = 255;  // "&colXX" has two hex digits
constexpr std::size_t kMaxLinkCollections = 1024;

struct GlobalState {
  USAGE usage_page = 0;
  std::int32_t logical_min = 0, logical_max = 0;
  std::int32_t physical_min = 0, physical_max = 0;
  std::uint32_t unit_exponent = 0, unit = 0;
  std::uint32_t report_size = 0, report_count = 0;
  BYTE report_id = 0;
};

struct LinkNode {
  USAGE usage_page = 0, usage = 0;
};

struct Builder {
  std::shared_ptr<HidPreparsedData> data;
  std::vector<LinkNode> links;
};

std::uint32_t Unsigned(const BYTE* p, unsigned size) {
  std::uint32_t v = 0;
  for (unsigned i = 0; i < size; ++i) v |= std::uint32_t(p[i]) << (8 * i);
  return v;
}

std::int32_t Signed(const BYTE* p, unsigned size) {
  std::uint32_t v = Unsigned(p, size);
  if (size == 1) return static_cast<std::int8_t>(v);
  if (size == 2) return static_cast<std::int16_t>(v);
  return static_cast<std::int32_t>(v);
}

bool Fail(std::string* error, const std::string& why, std::size_t offset) {
  if (error) *error = why + " at byte " + std::to_string(offset);
  return false;
}

// The members button and value capabilities share.
void FillCaps(HidCapsCommon& c, const HidReportField& f, const HidUsageEntry& u, std::uint16_t index_min,
              std::uint16_t index_max) {
  c.UsagePage = u.page;
  c.ReportID = f.report_id;
  c.BitField = f.flags;
  c.LinkCollection = f.link_collection;
  c.LinkUsage = f.link_usage;
  c.LinkUsagePage = f.link_usage_page;
  c.IsRange = u.is_range;
  c.IsAbsolute = !f.IsRelative();
  c.UsageMin = u.min;
  c.UsageMax = u.is_range ? u.max : u.min;
  c.DataIndexMin = index_min;
  c.DataIndexMax = index_max;
}

// Makes the capabilities of one collection from its fields.
void BuildCaps(HidPreparsedData& d, std::vector<HIDP_BUTTON_CAPS>* buttons, std::vector<HIDP_VALUE_CAPS>* values,
               HIDP_CAPS& caps) {
  for (int k = 0; k < kHidReportKinds; ++k) {
    std::uint32_t data_index = 0;
    for (const HidReportField& f : d.Fields(static_cast<HIDP_REPORT_TYPE>(k))) {
      if (f.IsConstant()) continue;
      std::vector<HidUsageEntry> entries = f.usages;
      if (entries.empty()) entries.push_back(HidUsageEntry{});
      std::uint32_t first_field = 0;
      for (std::size_t e = 0; e < entries.size(); ++e) {
        const HidUsageEntry& u = entries[e];
        // Fields of a variable item this entry covers; the last takes the rest.
        std::uint32_t covered = f.report_count;
        if (!f.IsArray()) {
          if (first_field >= f.report_count) break;
          covered = (e + 1 == entries.size()) ? f.report_count - first_field
                                              : std::min<std::uint32_t>(u.Span(), f.report_count - first_field);
          first_field += covered;
        }
        std::uint32_t span = u.Span();
        std::uint16_t index_min = static_cast<std::uint16_t>(std::min<std::uint32_t>(data_index, 0xFFFF));
        data_index += span;
        std::uint16_t index_max = static_cast<std::uint16_t>(std::min<std::uint32_t>(data_index - 1, 0xFFFF));
        if (f.IsButton()) {
          HIDP_BUTTON_CAPS c;
          FillCaps(c, f, u, index_min, index_max);
          buttons[k].push_back(c);
        } else {
          HIDP_VALUE_CAPS c;
          FillCaps(c, f, u, index_min, index_max);
          c.HasNull = f.HasNull();
          c.BitSize = f.report_size;
          c.ReportCount = static_cast<std::uint16_t>(covered);
          c.UnitsExp = f.unit_exponent;
          c.Units = f.unit;
          c.LogicalMin = f.logical_min;
          c.LogicalMax = f.logical_max;
          c.PhysicalMin = f.physical_min;
          c.PhysicalMax = f.physical_max;
          values[k].push_back(c);
        }
      }
    }
    std::uint16_t nb = static_cast<std::uint16_t>(std::min<std::size_t>(buttons[k].size(), 0xFFFF));
    std::uint16_t nv = static_cast<std::uint16_t>(std::min<std::size_t>(values[k].size(), 0xFFFF));
    std::uint16_t ni = static_cast<std::uint16_t>(std::min<std::uint32_t>(data_index, 0xFFFF));
    std::uint16_t bytes = 0;
    for (BYTE id : d.ReportIds(static_cast<HIDP_REPORT_TYPE>(k)))
      bytes = std::max(bytes, d.ReportByteLength(static_cast<HIDP_REPORT_TYPE>(k), id));
    if (k == HidP_Input) {
      caps.NumberInputButtonCaps = nb, caps.NumberInputValueCaps = nv, caps.NumberInputDataIndices = ni;
      caps.InputReportByteLength = bytes;
    } else if (k == HidP_Output) {
      caps.NumberOutputButtonCaps = nb, caps.NumberOutputValueCaps = nv, caps.NumberOutputDataIndices = ni;
      caps.OutputReportByteLength = bytes;
    } else {
      caps.NumberFeatureButtonCaps = nb, caps.NumberFeatureValueCaps = nv, caps.NumberFeatureDataIndices = ni;
      caps.FeatureReportByteLength = bytes;
    }
  }
}

}  // namespace

std::int64_t ToLogical(std::uint32_t raw, const HidReportField& f) {
  if (f.logical_min >= 0) return raw;  // an unsigned field
  const unsigned bits = std::min<unsigned>(f.report_size, 32);
  if (bits == 32) return static_cast<std::int32_t>(raw);
  if ((raw >> (bits - 1)) & 1) return std::int64_t(raw) - (std::int64_t(1) << bits);
  return raw;
}

bool HidReportField::UsageAt(std::uint32_t index, bool repeat_last, USAGE* page, USAGE* usage) const {
  if (usages.empty()) return false;
  for (const HidUsageEntry& e : usages) {
    std::uint32_t span = e.Span();
    if (index < span) {
      *page = e.page;
      *usage = static_cast<USAGE>(e.min + index);
      return true;
    }
    index -= span;
  }
  if (!repeat_last) return false;
  const HidUsageEntry& last = usages.back();
  *page = last.page;
  *usage = last.is_range ? last.max : last.min;
  return true;
}

bool ExtractBits(const BYTE* data, std::size_t length, std::uint32_t bit_offset, unsigned bits,
                 std::uint32_t* out) {
  if (bits == 0 || bits > 32) return false;
  std::uint64_t end = std::uint64_t(bit_offset) + bits;
  if (end > std::uint64_t(length) * 8) return false;
  std::uint64_t acc = 0;
  std::uint32_t first = bit_offset / 8;
  std::uint32_t last = static_cast<std::uint32_t>((end - 1) / 8);
  for (std::uint32_t b = last + 1; b-- > first;) acc = (acc << 8) | data[b];
  acc >>= (bit_offset % 8);
  *out = bits == 32 ? static_cast<std::uint32_t>(acc) : static_cast<std::uint32_t>(acc & ((1ull << bits) - 1));
  return true;
}

bool HidReportDescriptor::Parse(std::span<const BYTE> bytes, std::string* error) {
  collections_.clear();
  uses_report_ids_ = false;
  if (bytes.empty()) return Fail(error, "empty descriptor", 0);
  if (bytes.size() > kMaxDescriptorBytes) return Fail(error, "descriptor too long", kMaxDescriptorBytes);

  GlobalState global;
  std::vector<GlobalState> stack;
  std::vector<HidUsageEntry> locals;
  struct Bound {
    bool set = false;
    USAGE page = 0, usage = 0;
  };
  Bound usage_min, usage_max;
  std::vector<Builder> builders;
  std::vector<std::uint16_t> open;  // link-collection indices of the open collections
  bool any_numbered = false, any_unnumbered = false;
  // Bit cursor and owning collection of each report, per kind and id.
  std::array<std::uint32_t, 256> cursor[kHidReportKinds];
  std::array<int, 256> owner[kHidReportKinds];
  for (int k = 0; k < kHidReportKinds; ++k) {
    cursor[k].fill(8);
    owner[k].fill(-1);
  }

  auto clear_locals = [&] {
    locals.clear();
    usage_min = usage_max = Bound{};
  };
  // A usage item's page: its own (extended, 4-byte form) or the current one.
  auto usage_of = [&](const BYTE* p, unsigned size) {
    std::uint32_t v = Unsigned(p, size);
    if (size == 4) return Bound{true, static_cast<USAGE>(v >> 16), static_cast<USAGE>(v)};
    return Bound{true, global.usage_page, static_cast<USAGE>(v)};
  };

  std::size_t pos = 0;
  while (pos < bytes.size()) {
    const std::size_t item_at = pos;
    BYTE prefix = bytes[pos++];
    if (prefix == kLongItemPrefix) {
      // Long items carry nothing we use; skip them whole.
      if (bytes.size() - pos < 2) return Fail(error, "truncated long item", item_at);
      std::size_t size = bytes[pos];
      pos += 2;
      if (bytes.size() - pos < size) return Fail(error, "truncated long item", item_at);
      pos += size;
      continue;
    }
    unsigned size = prefix & 0x3;
    if (size == 3) size = 4;
    BYTE type = (prefix >> 2) & 0x3;
    BYTE tag = prefix >> 4;
    if (bytes.size() - pos < size) return Fail(error, "truncated item", item_at);
    const BYTE* p = bytes.data() + pos;
    pos += size;

    if (type == kTypeMain) {
      if (tag == kMainCollection) {
        if (open.size() >= kMaxCollectionDepth) return Fail(error, "collections nested too deep", item_at);
        LinkNode node;
        if (!locals.empty()) node = LinkNode{locals.front().page, locals.front().min};
        else if (usage_min.set) node = LinkNode{usage_min.page, usage_min.usage};
        if (open.empty()) {
          if (builders.size() >= kMaxTopLevelCollections) return Fail(error, "too many collections", item_at);
          Builder b;
          b.data = std::make_shared<HidPreparsedData>();
          b.data->number_ = static_cast<std::uint16_t>(builders.size() + 1);
          b.data->caps_.UsagePage = node.usage_page;
          b.data->caps_.Usage = node.usage;
          builders.push_back(std::move(b));
        }
        Builder& b = builders.back();
        if (b.links.size() >= kMaxLinkCollections) return Fail(error, "too many collections", item_at);
        open.push_back(static_cast<std::uint16_t>(b.links.size()));
        b.links.push_back(node);
        clear_locals();
      } else if (tag == kMainEndCollection) {
        if (open.empty()) return Fail(error, "end of collection without a collection", item_at);
        open.pop_back();
        clear_locals();
      } else if (tag == kMainInput || tag == kMainOutput || tag == kMainFeature) {
        if (open.empty()) return Fail(error, "report item outside any collection", item_at);
        if (usage_min.set != usage_max.set)
          return Fail(error, "usage minimum without maximum", item_at);
        HIDP_REPORT_TYPE kind = tag == kMainInput ? HidP_Input : tag == kMainOutput ? HidP_Output : HidP_Feature;
        std::uint32_t bits = global.report_size * global.report_count;
        if (bits != 0) {
          BYTE id = global.report_id;
          (id ? any_numbered : any_unnumbered) = true;
          int self = static_cast<int>(builders.size()) - 1;
          if (owner[kind][id] >= 0 && owner[kind][id] != self)
            return Fail(error, "report id used in two collections", item_at);
          owner[kind][id] = self;
          std::uint32_t start = cursor[kind][id];
          if (start + bits > kMaxReportBytes * 8) return Fail(error, "report too long", item_at);
          cursor[kind][id] = start + bits;
          HidReportField f;
          f.kind = kind;
          f.report_id = id;
          f.bit_offset = start;
          f.report_size = static_cast<std::uint16_t>(global.report_size);
          f.report_count = static_cast<std::uint16_t>(global.report_count);
          f.flags = static_cast<std::uint16_t>(Unsigned(p, size));
          f.logical_min = global.logical_min;
          f.logical_max = global.logical_max;
          f.physical_min = global.physical_min;
          f.physical_max = global.physical_max;
          f.unit = global.unit;
          f.unit_exponent = global.unit_exponent;
          Builder& b = builders.back();
          f.link_collection = open.back();
          f.link_usage = b.links[open.back()].usage;
          f.link_usage_page = b.links[open.back()].usage_page;
          f.usages = locals;
          b.data->fields_[kind].push_back(std::move(f));
        }
        clear_locals();
      } else {
        return Fail(error, "unknown main item", item_at);
      }
    } else if (type == kTypeGlobal) {
      switch (tag) {
        case kGlobalUsagePage: global.usage_page = static_cast<USAGE>(Unsigned(p, size)); break;
        case kGlobalLogicalMin: global.logical_min = Signed(p, size); break;
        case kGlobalLogicalMax:
          // A non-negative minimum makes the maximum unsigned (0..255 in one byte).
          global.logical_max = global.logical_min < 0 ? Signed(p, size) : static_cast<std::int32_t>(Unsigned(p, size));
          break;
        case kGlobalPhysicalMin: global.physical_min = Signed(p, size); break;
        case kGlobalPhysicalMax:
          global.physical_max =
              global.physical_min < 0 ? Signed(p, size) : static_cast<std::int32_t>(Unsigned(p, size));
          break;
        case kGlobalUnitExponent: global.unit_exponent = Unsigned(p, size); break;
        case kGlobalUnit: global.unit = Unsigned(p, size); break;
        case kGlobalReportSize:
          global.report_size = Unsigned(p, size);
          if (global.report_size > kMaxReportSize) return Fail(error, "report size too large", item_at);
          break;
        case kGlobalReportCount:
          global.report_count = Unsigned(p, size);
          if (global.report_count > kMaxReportCount) return Fail(error, "report count too large", item_at);
          break;
        case kGlobalReportId: {
          std::uint32_t id = Unsigned(p, size);
          if (id == 0 || id > 255) return Fail(error, "invalid report id", item_at);
          global.report_id = static_cast<BYTE>(id);
          break;
        }
        case kGlobalPush:
          if (stack.size() >= kMaxGlobalStack) return Fail(error, "push stack overflow", item_at);
          stack.push_back(global);
          break;
        case kGlobalPop:
          if (stack.empty()) return Fail(error, "pop without push", item_at);
          global = stack.back();
          stack.pop_back();
          break;
        default: return Fail(error, "unknown global item", item_at);
      }
    } else if (type == kTypeLocal) {
      switch (tag) {
        case kLocalUsage: {
          Bound u = usage_of(p, size);
          if (locals.size() >= kMaxReportCount) return Fail(error, "too many usages", item_at);
          locals.push_back(HidUsageEntry{u.page, u.usage, u.usage, false});
          break;
        }
        case kLocalUsageMin: usage_min = usage_of(p, size); break;
        case kLocalUsageMax: usage_max = usage_of(p, size); break;
        default: break;  // designators, strings and delimiters carry nothing we use
      }
      if (usage_min.set && usage_max.set) {
        if (usage_min.page != usage_max.page || usage_min.usage > usage_max.usage)
          return Fail(error, "usage range upside down", item_at);
        if (locals.size() >= kMaxReportCount) return Fail(error, "too many usages", item_at);
        locals.push_back(HidUsageEntry{usage_min.page, usage_min.usage, usage_max.usage, true});
        usage_min = usage_max = Bound{};
      }
    } else {
      return Fail(error, "reserved item type", item_at);
    }
  }
  if (!open.empty()) return Fail(error, "collection not closed", bytes.size());
  if (builders.empty()) return Fail(error, "no collection", bytes.size());
  if (any_numbered && any_unnumbered) return Fail(error, "numbered and unnumbered reports mixed", bytes.size());
  if (any_unnumbered && builders.size() > 1) {
    // Without ids nothing tells the collections' reports apart.
    int users = 0;
    for (const Builder& b : builders) {
      bool has = false;
      for (int k = 0; k < kHidReportKinds; ++k) has = has || !b.data->fields_[k].empty();
      users += has;
    }
    if (users > 1) return Fail(error, "several collections without report ids", bytes.size());
  }

  uses_report_ids_ = any_numbered;
  for (Builder& b : builders) {
    HidPreparsedData& d = *b.data;
    d.uses_report_ids_ = any_numbered;
    d.caps_.NumberLinkCollectionNodes = static_cast<std::uint16_t>(b.links.size());
    int self = d.number_ - 1;
    for (int k = 0; k < kHidReportKinds; ++k) {
      for (int id = 0; id < 256; ++id) {
        if (owner[k][id] != self) continue;
        d.report_ids_[k].push_back(static_cast<BYTE>(id));
        d.report_bytes_[k][id] = static_cast<std::uint16_t>((cursor[k][id] + 7) / 8);
      }
    }
    BuildCaps(d, d.button_caps_, d.value_caps_, d.caps_);
    collections_.push_back(b.data);
  }
  return true;
}

std::uint16_t HidReportDescriptor::MaxInputReportBytes() const {
  std::uint16_t n = 0;
  for (const auto& c : collections_) n = std::max(n, c->Caps().InputReportByteLength);
  return n;
}

const HidPreparsedData* HidReportDescriptor::CollectionOfReport(HIDP_REPORT_TYPE kind, BYTE id) const {
  for (const auto& c : collections_)
    if (c->HasReport(kind, id)) return c.get();
  return nullptr;
}

ULONG HidPreparsedData::MaxUsageListLength(HIDP_REPORT_TYPE kind, USAGE page) const {
  ULONG n = 0;
  for (const HidReportField& f : Fields(kind)) {
    if (f.IsConstant() || !f.IsButton()) continue;
    bool has_page = page == 0 || f.usages.empty();
    for (const HidUsageEntry& e : f.usages) has_page = has_page || e.page == page;
    if (has_page) n += f.report_count;
  }
  return n;
}

NTSTATUS HidPreparsedData::CheckReport(HIDP_REPORT_TYPE kind, const BYTE* report, ULONG report_length) const {
  if (kind < HidP_Input || kind > HidP_Feature) return HIDP_STATUS_INVALID_REPORT_TYPE;
  if (!report || report_length == 0) return HIDP_STATUS_INVALID_REPORT_LENGTH;
  std::uint16_t need = ReportByteLength(kind, report[0]);
  if (need == 0) return HIDP_STATUS_INCOMPATIBLE_REPORT_ID;
  if (report_length < need) return HIDP_STATUS_INVALID_REPORT_LENGTH;
  return HIDP_STATUS_SUCCESS;
}

NTSTATUS HidPreparsedData::GetUsages(HIDP_REPORT_TYPE kind, USAGE page, USAGE* list, ULONG* length,
                                     const BYTE* report, ULONG report_length) const {
  if (!length) return HIDP_STATUS_INTERNAL_ERROR;
  ULONG room = list ? *length : 0;
  *length = 0;
  NTSTATUS st = CheckReport(kind, report, report_length);
  if (st != HIDP_STATUS_SUCCESS) return st;
  ULONG found = 0;
  bool any_field = false;
  auto add = [&](USAGE p, USAGE u) {
    if (u == 0 || (page != 0 && p != page)) return;  // usage 0 means "nothing" on every page
    if (found < room) list[found] = u;
    ++found;
  };
  for (const HidReportField& f : Fields(kind)) {
    if (f.IsConstant() || !f.IsButton() || f.report_id != report[0]) continue;
    any_field = true;
    USAGE p = 0, u = 0;
    for (std::uint32_t i = 0; i < f.report_count; ++i) {
      std::uint32_t v = 0;
      if (!ExtractBits(report, report_length, f.bit_offset + i * f.report_size,
                       std::min<unsigned>(f.report_size, 32), &v))
        break;
      if (f.IsArray()) {
        std::int64_t sv = ToLogical(v, f);
        if (sv < f.logical_min || sv > f.logical_max) continue;  // the null value
        if (f.UsageAt(static_cast<std::uint32_t>(sv - f.logical_min), false, &p, &u)) add(p, u);
      } else if (v & 1) {
        if (f.UsageAt(i, true, &p, &u)) add(p, u);
      }
    }
  }
  if (!any_field) return HIDP_STATUS_USAGE_NOT_FOUND;
  *length = found;
  return found > room ? HIDP_STATUS_BUFFER_TOO_SMALL : HIDP_STATUS_SUCCESS;
}

const HidReportField* HidPreparsedData::FindValueField(HIDP_REPORT_TYPE kind, USAGE page, USAGE usage, BYTE id,
                                                       std::uint32_t* index) const {
  for (const HidReportField& f : Fields(kind)) {
    if (f.IsConstant() || f.IsButton() || f.report_id != id) continue;
    // Walk the usage entries rather than every field: a usage covers a
    // contiguous run of fields, the last entry the remaining ones.
    std::uint32_t first = 0;
    for (std::size_t e = 0; e < f.usages.size() && first < f.report_count; ++e) {
      const HidUsageEntry& u = f.usages[e];
      if (u.page == page && usage >= u.min && usage <= (u.is_range ? u.max : u.min)) {
        std::uint32_t i = first + (usage - u.min);
        if (i < f.report_count) {
          *index = i;
          return &f;
        }
      }
      first += u.Span();
    }
  }
  return nullptr;
}

NTSTATUS HidPreparsedData::ReadRawValue(HIDP_REPORT_TYPE kind, USAGE page, USAGE usage, const BYTE* report,
                                        ULONG report_length, const HidReportField** field, std::uint32_t* raw) const {
  NTSTATUS st = CheckReport(kind, report, report_length);
  if (st != HIDP_STATUS_SUCCESS) return st;
  std::uint32_t index = 0;
  const HidReportField* f = FindValueField(kind, page, usage, report[0], &index);
  if (!f) return HIDP_STATUS_USAGE_NOT_FOUND;
  if (f->report_size > 32) return HIDP_STATUS_BUFFER_TOO_SMALL;
  if (!ExtractBits(report, report_length, f->bit_offset + index * f->report_size, f->report_size, raw))
    return HIDP_STATUS_INVALID_REPORT_LENGTH;
  *field = f;
  return HIDP_STATUS_SUCCESS;
}

NTSTATUS HidPreparsedData::GetUsageValue(HIDP_REPORT_TYPE kind, USAGE page, USAGE usage, ULONG* value,
                                         const BYTE* report, ULONG report_length) const {
  if (!value) return HIDP_STATUS_INTERNAL_ERROR;
  const HidReportField* f = nullptr;
  std::uint32_t raw = 0;
  NTSTATUS st = ReadRawValue(kind, page, usage, report, report_length, &f, &raw);
  if (st == HIDP_STATUS_SUCCESS) *value = raw;
  return st;
}

NTSTATUS HidPreparsedData::GetScaledUsageValue(HIDP_REPORT_TYPE kind, USAGE page, USAGE usage, LONG* value,
                                               const BYTE* report, ULONG report_length) const {
  if (!value) return HIDP_STATUS_INTERNAL_ERROR;
  const HidReportField* f = nullptr;
  std::uint32_t raw = 0;
  NTSTATUS st = ReadRawValue(kind, page, usage, report, report_length, &f, &raw);
  if (st != HIDP_STATUS_SUCCESS) return st;
  std::int64_t lmin = f->logical_min, lmax = f->logical_max;
  std::int64_t pmin = f->physical_min, pmax = f->physical_max;
  if (pmin == 0 && pmax == 0) pmin = lmin, pmax = lmax;  // no physical range: the logical one
  if (lmax <= lmin || pmax < pmin) return HIDP_STATUS_BAD_LOG_PHY_VALUES;
  std::int64_t v = ToLogical(raw, *f);
  if (v < lmin || v > lmax) {
    *value = 0;
    return f->HasNull() ? HIDP_STATUS_NULL : HIDP_STATUS_VALUE_OUT_OF_RANGE;
  }
  *value = static_cast<LONG>(pmin + (v - lmin) * (pmax - pmin) / (lmax - lmin));
  return HIDP_STATUS_SUCCESS;
}

}  // namespace qova::hid

using qova::hid::HidPreparsedData;

NTSTATUS HidP_GetCaps(PHIDP_PREPARSED_DATA data, HIDP_CAPS* caps) {
  if (!data || !caps) return HIDP_STATUS_INVALID_PREPARSED_DATA;
  *caps = data->Caps();
  return HIDP_STATUS_SUCCESS;
}

namespace {

template <class Caps>
NTSTATUS CopyCaps(const std::vector<Caps>& all, USAGE usage_page, USAGE usage, Caps* out, std::uint16_t* length) {
  if (!length) return HIDP_STATUS_INTERNAL_ERROR;
  std::uint16_t room = out ? *length : 0;
  std::uint16_t n = 0;
  for (const Caps& c : all) {
    if (usage_page != 0 && c.UsagePage != usage_page) continue;
    if (usage != 0 && (usage < c.UsageMin || usage > c.UsageMax)) continue;
    if (n < room) out[n] = c;
    ++n;
  }
  *length = std::min(n, room);
  if (n == 0) return HIDP_STATUS_USAGE_NOT_FOUND;
  return n > room ? HIDP_STATUS_BUFFER_TOO_SMALL : HIDP_STATUS_SUCCESS;
}

}  // namespace

NTSTATUS HidP_GetSpecificButtonCaps(HIDP_REPORT_TYPE kind, USAGE usage_page, std::uint16_t, USAGE usage,
                                    HIDP_BUTTON_CAPS* caps, std::uint16_t* length, PHIDP_PREPARSED_DATA data) {
  if (!data) return HIDP_STATUS_INVALID_PREPARSED_DATA;
  if (kind < HidP_Input || kind > HidP_Feature) return HIDP_STATUS_INVALID_REPORT_TYPE;
  return CopyCaps(data->ButtonCaps(kind), usage_page, usage, caps, length);
}

NTSTATUS HidP_GetSpecificValueCaps(HIDP_REPORT_TYPE kind, USAGE usage_page, std::uint16_t, USAGE usage,
                                   HIDP_VALUE_CAPS* caps, std::uint16_t* length, PHIDP_PREPARSED_DATA data) {
  if (!data) return HIDP_STATUS_INVALID_PREPARSED_DATA;
  if (kind < HidP_Input || kind > HidP_Feature) return HIDP_STATUS_INVALID_REPORT_TYPE;
  return CopyCaps(data->ValueCaps(kind), usage_page, usage, caps, length);
}

ULONG HidP_MaxUsageListLength(HIDP_REPORT_TYPE kind, USAGE usage_page, PHIDP_PREPARSED_DATA data) {
  if (!data || kind < HidP_Input || kind > HidP_Feature) return 0;
  return data->MaxUsageListLength(kind, usage_page);
}

NTSTATUS HidP_GetUsages(HIDP_REPORT_TYPE kind, USAGE usage_page, std::uint16_t, USAGE* list, ULONG* length,
                        PHIDP_PREPARSED_DATA data, const BYTE* report, ULONG report_length) {
  if (!data) return HIDP_STATUS_INVALID_PREPARSED_DATA;
  return data->GetUsages(kind, usage_page, list, length, report, report_length);
}

NTSTATUS HidP_GetUsageValue(HIDP_REPORT_TYPE kind, USAGE usage_page, std::uint16_t, USAGE usage, ULONG* value,
                            PHIDP_PREPARSED_DATA data, const BYTE* report, ULONG report_length) {
  if (!data) return HIDP_STATUS_INVALID_PREPARSED_DATA;
  return data->GetUsageValue(kind, usage_page, usage, value, report, report_length);
}

NTSTATUS HidP_GetScaledUsageValue(HIDP_REPORT_TYPE kind, USAGE usage_page, std::uint16_t, USAGE usage,
                                  LONG* value, PHIDP_PREPARSED_DATA data, const BYTE* report,
                                  ULONG report_length) {
  if (!data) return HIDP_STATUS_INVALID_PREPARSED_DATA;
  return data->GetScaledUsageValue(kind, usage_page, usage, value, report, report_length);
}
