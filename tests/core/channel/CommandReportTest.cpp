#include <gtest/gtest.h>

#include <vector>

#include "core/HidTransportChannelReport.h"

namespace {
std::vector<BYTE> Bytes(const CommandReport& r) { return {r.Bytes(), r.Bytes() + sizeof r}; }
}  // namespace

TEST(CommandReport, FramesRequests) {
  struct Case {
    const char* what;
    BYTE command;
    BYTE length;
    DWORD address;
    std::vector<BYTE> data;
    std::vector<BYTE> head;  // bytes 0-7
  };
  const Case cases[] = {
      {"begin", CMD_BEGIN, 0, 0, {}, {0x04, 0x01, 0x00, 0x01, 0, 0, 0, 0}},
      {"link query", CMD_LINK_QUERY, 0, 0, {}, {0x04, 0xAA, 0x00, 0xAA, 0, 0, 0, 0}},
      {"information read", CMD_READ_INFO, 42, 0, {}, {0x04, 0x2D, 0x00, 0x03, 42, 0, 0, 0}},
      {"key block chunk", CMD_READ_KEYS, 8, 504, {}, {0x04, 0x08, 0x01, 0x07, 8, 0xF8, 0x01, 0}},
      {"bulk above 64 KB", CMD_WRITE_BULK, 2, 0x012345, {0xFF, 0xFF},
       {0x04, 0x8A, 0x02, 0x21, 2, 0x45, 0x23, 0x01}},
      // The high address byte belongs to the bulk write only.
      {"memory write", CMD_WRITE_MEMORY, 1, 0x012345, {0x10}, {0x04, 0x7F, 0x00, 0x06, 1, 0x45, 0x23, 0x00}},
  };
  for (const Case& c : cases) {
    CommandReport r;
    r.Clear();
    r.SetHeader(c.command, c.length, c.address);
    r.SetData(c.data.data(), c.data.size());
    r.Seal();
    std::vector<BYTE> b = Bytes(r);
    DWORD sum = 0;
    for (int i = 3; i < 64; ++i) sum += b[i];
    EXPECT_EQ(r.Checksum(), sum & 0xFFFF) << c.what;
    EXPECT_EQ(b[1], sum & 0xFF) << c.what;
    EXPECT_EQ(b[2], (sum >> 8) & 0xFF) << c.what;
    std::vector<BYTE> head(b.begin(), b.begin() + 8);
    EXPECT_EQ(head, c.head) << c.what;
    for (std::size_t i = 0; i < c.data.size(); ++i) EXPECT_EQ(b[8 + i], c.data[i]) << c.what;
  }
}

TEST(CommandReport, ChecksumCoversWhatTheDataAreaHolds) {
  // A short last chunk keeps the earlier chunk's bytes behind it; the sum
  // must cover them as sent.
  CommandReport r;
  r.Clear();
  std::vector<BYTE> first(56, 0x11);
  r.SetHeader(CMD_WRITE_MACRO, 56, 0);
  r.SetData(first.data(), first.size());
  r.Seal();
  BYTE tail[4] = {1, 2, 3, 4};
  r.SetHeader(CMD_WRITE_MACRO, 4, 56);
  r.SetData(tail, 4);
  r.Seal();
  const DWORD expected = CMD_WRITE_MACRO + 4 + 56 + (1 + 2 + 3 + 4) + 52 * 0x11;
  EXPECT_EQ(r.Checksum(), expected);
  EXPECT_EQ(r.data[10], 0x11);
}
