#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/hid/HidDescriptor.h"
#include "platform/hid/TestDescriptors.h"

using namespace qova::hid;
using qova::hid::test::DeviceInterfaceDescriptor;
using qova::hid::test::HeadsetDescriptor;
using qova::hid::test::UnnumberedMouseDescriptor;

namespace {

HidReportDescriptor MustParse(const std::vector<BYTE>& bytes) {
  HidReportDescriptor d;
  std::string why;
  EXPECT_TRUE(d.Parse(bytes, &why)) << why;
  return d;
}

TEST(HidDescriptor, DeviceInterfaceHasFourNumberedCollections) {
  HidReportDescriptor d = MustParse(DeviceInterfaceDescriptor());
  ASSERT_EQ(d.Collections().size(), 4u);
  EXPECT_TRUE(d.UsesReportIds());
  struct Row { USAGE page, usage; BYTE id; std::uint16_t in, out; };
  const Row rows[] = {
      {0x01, 0x06, 1, 8, 0},    // id + modifiers + 6 keys
      {0x01, 0x80, 2, 2, 0},
      {0x0C, 0x01, 3, 3, 0},    // id + one 16-bit usage
      {0xFF1C, 0x92, 4, 64, 64},
  };
  for (std::size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const HidPreparsedData& c = *d.Collections()[i];
    EXPECT_EQ(c.Number(), i + 1);
    EXPECT_EQ(c.UsagePage(), rows[i].page);
    EXPECT_EQ(c.Usage(), rows[i].usage);
    EXPECT_EQ(c.Caps().InputReportByteLength, rows[i].in);
    EXPECT_EQ(c.Caps().OutputReportByteLength, rows[i].out);
    EXPECT_EQ(c.ReportIds(HidP_Input), std::vector<BYTE>{rows[i].id});
    EXPECT_EQ(d.CollectionOfReport(HidP_Input, rows[i].id), &c);
  }
  EXPECT_EQ(d.CollectionOfReport(HidP_Input, 5), nullptr);
  EXPECT_EQ(d.MaxInputReportBytes(), 64);

  const HidPreparsedData& consumer = *d.Collections()[2];
  ASSERT_EQ(consumer.ButtonCaps(HidP_Input).size(), 1u);
  const HIDP_BUTTON_CAPS& b = consumer.ButtonCaps(HidP_Input)[0];
  EXPECT_EQ(b.UsagePage, 0x0C);
  EXPECT_EQ(b.ReportID, 3);
  EXPECT_TRUE(b.IsRange);
  EXPECT_EQ(b.UsageMin, 0);
  EXPECT_EQ(b.UsageMax, 0xFFFF);
  EXPECT_EQ(consumer.MaxUsageListLength(HidP_Input, 0x0C), 1u);
  EXPECT_EQ(consumer.Caps().NumberInputButtonCaps, 1);
  EXPECT_EQ(consumer.Caps().NumberInputValueCaps, 0);

  const HidPreparsedData& vendor = *d.Collections()[3];
  ASSERT_EQ(vendor.ValueCaps(HidP_Input).size(), 1u);
  const HIDP_VALUE_CAPS& v = vendor.ValueCaps(HidP_Input)[0];
  EXPECT_EQ(v.UsagePage, 0xFF1C);
  EXPECT_EQ(v.Usage(), 1);
  EXPECT_EQ(v.ReportCount, 63);
  EXPECT_EQ(v.BitSize, 8);
  EXPECT_EQ(v.LogicalMax, 255);
  ASSERT_EQ(vendor.ValueCaps(HidP_Output).size(), 1u);
  EXPECT_EQ(vendor.ValueCaps(HidP_Output)[0].Usage(), 2);
}

TEST(HidDescriptor, HeadsetIsOneCollectionWithPerReportLengths) {
  HidReportDescriptor d = MustParse(HeadsetDescriptor());
  ASSERT_EQ(d.Collections().size(), 1u);
  const HidPreparsedData& c = *d.Collections()[0];
  EXPECT_EQ(c.UsagePage(), 0x0C);
  EXPECT_EQ(c.Usage(), 1);
  EXPECT_EQ(c.Caps().InputReportByteLength, 64);
  EXPECT_EQ(c.Caps().OutputReportByteLength, 64);
  EXPECT_EQ(c.ReportByteLength(HidP_Output, 0xFF), 17);
  EXPECT_EQ(c.ReportByteLength(HidP_Input, 1), 2);
  EXPECT_EQ(c.ReportIds(HidP_Output), (std::vector<BYTE>{4, 0xFF}));
  // Three single usages: three button caps, one usage each.
  ASSERT_EQ(c.ButtonCaps(HidP_Input).size(), 3u);
  EXPECT_EQ(c.ButtonCaps(HidP_Input)[1].Usage(), 0xEA);
  EXPECT_FALSE(c.ButtonCaps(HidP_Input)[1].IsRange);
  EXPECT_EQ(c.MaxUsageListLength(HidP_Input, 0x0C), 3u);
}

TEST(HidDescriptor, UnpacksArraysBitfieldsAndValues) {
  HidReportDescriptor d = MustParse(DeviceInterfaceDescriptor());
  const HidPreparsedData& kb = *d.Collections()[0];
  const HidPreparsedData& consumer = *d.Collections()[2];

  // Consumer array: the device's sync request code.
  BYTE sync[3] = {3, 0x01, 0x04};
  USAGE list[4] = {};
  ULONG n = 4;
  EXPECT_EQ(consumer.GetUsages(HidP_Input, 0x0C, list, &n, sync, 3), HIDP_STATUS_SUCCESS);
  ASSERT_EQ(n, 1u);
  EXPECT_EQ(list[0], 0x401);
  // Value 0 in the array is "nothing pressed".
  BYTE idle[3] = {3, 0, 0};
  n = 4;
  EXPECT_EQ(consumer.GetUsages(HidP_Input, 0x0C, list, &n, idle, 3), HIDP_STATUS_SUCCESS);
  EXPECT_EQ(n, 0u);

  // Keyboard: left shift + right alt in the bitfield, two keys in the array.
  BYTE keys[8] = {1, 0x42, 0x04, 0x05, 0, 0, 0, 0};
  USAGE k[16] = {};
  n = 16;
  EXPECT_EQ(kb.GetUsages(HidP_Input, 0x07, k, &n, keys, 8), HIDP_STATUS_SUCCESS);
  ASSERT_EQ(n, 4u);
  EXPECT_EQ(k[0], 0xE1);
  EXPECT_EQ(k[1], 0xE6);
  EXPECT_EQ(k[2], 0x04);
  EXPECT_EQ(k[3], 0x05);
  EXPECT_EQ(kb.MaxUsageListLength(HidP_Input, 0x07), 14u);
  // Too little room: what fits, and the count needed.
  n = 2;
  EXPECT_EQ(kb.GetUsages(HidP_Input, 0x07, k, &n, keys, 8), HIDP_STATUS_BUFFER_TOO_SMALL);
  EXPECT_EQ(n, 4u);

  struct Bad { const char* what; std::vector<BYTE> report; NTSTATUS status; };
  const Bad bad[] = {
      {"other collection's id", {4, 0, 0}, HIDP_STATUS_INCOMPATIBLE_REPORT_ID},
      {"short report", {3, 1}, HIDP_STATUS_INVALID_REPORT_LENGTH},
      {"empty report", {}, HIDP_STATUS_INVALID_REPORT_LENGTH},
  };
  for (const Bad& b : bad) {
    SCOPED_TRACE(b.what);
    n = 4;
    EXPECT_EQ(consumer.GetUsages(HidP_Input, 0x0C, list, &n, b.report.data(), static_cast<ULONG>(b.report.size())),
              b.status);
    EXPECT_EQ(n, 0u);
  }
}

TEST(HidDescriptor, ValuesRawAndScaled) {
  HidReportDescriptor d = MustParse(UnnumberedMouseDescriptor());
  ASSERT_EQ(d.Collections().size(), 1u);
  const HidPreparsedData& m = *d.Collections()[0];
  EXPECT_FALSE(m.UsesReportIds());
  EXPECT_EQ(m.Caps().InputReportByteLength, 6);  // 0 id byte + 5 bytes
  EXPECT_EQ(m.Caps().NumberLinkCollectionNodes, 2);
  // buttons 1 and 3, X = -2048 (0x800), Y = 2047 (0x7FF), wheel = -1.
  BYTE r[6] = {0, 0x05, 0x00, 0xF8, 0x7F, 0xFF};
  struct Row { USAGE usage; ULONG raw; LONG scaled; };
  const Row rows[] = {{0x30, 0x800, -1024}, {0x31, 0x7FF, 1023}, {0x38, 0xFF, -1}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.usage);
    ULONG raw = 0;
    LONG scaled = 0;
    EXPECT_EQ(m.GetUsageValue(HidP_Input, 0x01, row.usage, &raw, r, 6), HIDP_STATUS_SUCCESS);
    EXPECT_EQ(raw, row.raw);
    EXPECT_EQ(m.GetScaledUsageValue(HidP_Input, 0x01, row.usage, &scaled, r, 6), HIDP_STATUS_SUCCESS);
    EXPECT_EQ(scaled, row.scaled);
  }
  USAGE b[8];
  ULONG n = 8;
  EXPECT_EQ(m.GetUsages(HidP_Input, 0x09, b, &n, r, 6), HIDP_STATUS_SUCCESS);
  ASSERT_EQ(n, 2u);
  EXPECT_EQ(b[0], 1);
  EXPECT_EQ(b[1], 3);
  ULONG raw = 0;
  EXPECT_EQ(m.GetUsageValue(HidP_Input, 0x01, 0x32, &raw, r, 6), HIDP_STATUS_USAGE_NOT_FOUND);
  EXPECT_EQ(m.GetUsageValue(HidP_Input, 0x01, 0x38, &raw, r, 5), HIDP_STATUS_INVALID_REPORT_LENGTH);
}

TEST(HidDescriptor, MalformedDescriptorsAreRefused) {
  struct Case { const char* what; std::vector<BYTE> bytes; };
  const Case cases[] = {
      {"empty", {}},
      {"truncated item data", {0x05, 0x01, 0x09, 0x06, 0xA1, 0x01, 0x26, 0xFF}},
      {"truncated long item", {0xFE, 0x10, 0x00, 0x01}},
      {"end without collection", {0xC0}},
      {"collection not closed", {0x05, 0x01, 0x09, 0x06, 0xA1, 0x01}},
      {"input outside a collection", {0x75, 0x08, 0x95, 0x01, 0x81, 0x02}},
      {"report id 0", {0xA1, 0x01, 0x85, 0x00, 0xC0}},
      {"numbered and unnumbered mixed",
       {0xA1, 0x01, 0x75, 0x08, 0x95, 0x01, 0x81, 0x02, 0x85, 0x01, 0x81, 0x02, 0xC0}},
      {"pop without push", {0xB4}},
      {"report count too large", {0xA1, 0x01, 0x96, 0xFF, 0xFF, 0xC0}},
      {"report size too large", {0xA1, 0x01, 0x76, 0x00, 0x10, 0xC0}},
      {"report too long", {0xA1, 0x01, 0x85, 0x01, 0x75, 0xFF, 0x96, 0x00, 0x30, 0x81, 0x02, 0x81, 0x02, 0x81,
                           0x02, 0x81, 0x02, 0x81, 0x02, 0xC0}},
      {"usage minimum without maximum", {0xA1, 0x01, 0x19, 0x01, 0x75, 0x01, 0x95, 0x01, 0x81, 0x02, 0xC0}},
      {"usage range upside down", {0xA1, 0x01, 0x19, 0x05, 0x29, 0x01, 0xC0}},
      {"report id in two collections",
       {0xA1, 0x01, 0x85, 0x01, 0x75, 0x08, 0x95, 0x01, 0x81, 0x02, 0xC0, 0xA1, 0x01, 0x81, 0x02, 0xC0}},
      {"two collections without ids",
       {0xA1, 0x01, 0x75, 0x08, 0x95, 0x01, 0x81, 0x02, 0xC0, 0xA1, 0x01, 0x91, 0x02, 0xC0}},
      {"reserved item type", {0xA1, 0x01, 0x0C, 0xC0}},
      {"no collection", {0x05, 0x01}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HidReportDescriptor d;
    std::string why;
    EXPECT_FALSE(d.Parse(c.bytes, &why));
    EXPECT_FALSE(why.empty());
    EXPECT_TRUE(d.Collections().empty());
  }
  // Nesting and push depth limits.
  std::vector<BYTE> deep;
  for (int i = 0; i < 40; ++i) deep.insert(deep.end(), {0xA1, 0x00});
  for (int i = 0; i < 40; ++i) deep.push_back(0xC0);
  EXPECT_FALSE(HidReportDescriptor().Parse(deep));
  std::vector<BYTE> pushes(20, 0xA4);
  EXPECT_FALSE(HidReportDescriptor().Parse(pushes));
  EXPECT_FALSE(HidReportDescriptor().Parse(std::vector<BYTE>(kMaxDescriptorBytes + 1, 0xC0)));
}

TEST(HidDescriptor, EveryTruncationIsHandled) {
  // Cutting a descriptor anywhere gives a refusal or a valid prefix (the
  // collections closed so far), never a read past the end (ASan watches).
  const std::vector<BYTE>& full = DeviceInterfaceDescriptor();
  int parsed = 0;
  for (std::size_t n = 0; n < full.size(); ++n) {
    std::vector<BYTE> cut(full.begin(), full.begin() + static_cast<long>(n));
    HidReportDescriptor d;
    if (d.Parse(cut)) {
      ++parsed;
      EXPECT_GE(d.Collections().size(), 1u);
      EXPECT_LE(d.Collections().size(), 3u);
    }
  }
  EXPECT_GE(parsed, 3);
}

TEST(HidDescriptor, ExtractBitsStaysInsideTheReport) {
  const BYTE r[3] = {0xAB, 0xCD, 0xEF};
  std::uint32_t v = 0;
  EXPECT_TRUE(ExtractBits(r, 3, 4, 12, &v));
  EXPECT_EQ(v, 0xCDAu);
  EXPECT_TRUE(ExtractBits(r, 3, 0, 24, &v));
  EXPECT_EQ(v, 0xEFCDABu);
  EXPECT_FALSE(ExtractBits(r, 3, 20, 8, &v));
  EXPECT_FALSE(ExtractBits(r, 3, 0, 33, &v));
  EXPECT_FALSE(ExtractBits(r, 3, 0xFFFFFFF0u, 20, &v));
}

}  // namespace
