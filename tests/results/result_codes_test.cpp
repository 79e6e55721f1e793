#include "results/result_codes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace mosslet {
namespace {

// Every named code of the readers, the decoders and the replay, as the
// library's own switch over ResultCode knows them (a code without a case there
// does not build): none may share a text with another, so a reported reason
// always says which.
std::vector<Result> NamedCodes() {
  std::vector<Result> codes;
  for (std::uint32_t code = 0; code <= 0xFFFF; ++code) {
    if (IsNamedResult(static_cast<Result>(code))) codes.push_back(static_cast<Result>(code));
  }
  return codes;
}

TEST(DescribeResult, EveryNamedCodeHasItsOwnText) {
  const std::vector<Result> codes = NamedCodes();
  std::set<std::string> texts;
  for (const Result code : codes) {
    const std::string text = DescribeResult(code);
    EXPECT_FALSE(text.empty()) << code;
    EXPECT_NE(text.rfind("error ", 0), 0u) << code << " has no text of its own";
    EXPECT_TRUE(texts.insert(text).second) << "same text for " << code << ": " << text;
  }
  // No name falls into the DOS codes or the stream's DOS range.
  for (const Result code : codes) {
    if (code == kResultOk || code == kResultNoMemory || code == kResultShortRead ||
        code == kResultFileNotOpen) {
      continue;  // the readers' own I/O codes, which the DOS range shares by design
    }
    EXPECT_GE(code, 256) << code;
    EXPECT_FALSE(code > kResultStreamDosBase && code < kResultStreamEndOfFile) << code;
  }
}

// Codes with no name: a DOS code, the stream's base and what lies between.
TEST(DescribeResult, CodesWithoutANameAreNotNamed) {
  for (const Result code :
       {Result{2}, Result{77}, kResultStreamDosBase, Result{10005}, Result{1099}, Result{60000}}) {
    EXPECT_FALSE(IsNamedResult(code)) << code;
  }
}

TEST(DescribeResult, TextsTheRunAndRip2pngShow) {
  struct Case {
    Result code;
    const char* text;
  };
  const Case cases[] = {
      {kResultShortRead, "truncated: the file ends before the picture does"},
      {kReasonBmp24Bit, "24-bit BMP not taken by the classic reader"},
      // rip2png's messages carry these, so they stay as they are.
      {kMalformedNumber, "malformed number"},
      {kCommandCutOff, "command cut off at the end of the file"},
      {kValueOutOfRange, "value out of range"},
      {kTrailingCharacters, "unexpected characters after the last number"},
      {kInputUnreadable, "cannot read the input file"},
      {kReplayTimeUp, "out of time"},
      // DOS codes, alone and in the stream's range.
      {2, "file not found"},
      {10002, "file not found"},
      {5, "access denied"},
      {10005, "access denied"},
      {77, "DOS error 77"},
      {10077, "DOS error 77"},
      {60000, "error 60000"},
  };
  for (const Case& c : cases) EXPECT_EQ(DescribeResult(c.code), c.text) << c.code;
}

TEST(PictureOutcome, ReasonFallsBackToTheResult) {
  // The first two outcomes leave out the fourth member, the reason, so Reason() gives the result.
  // In the third the reason is set and wins over the broader kResultBmpNotAccepted.
  EXPECT_EQ((PictureOutcome{kResultOk, 3, 2}).Reason(), kResultOk);
  EXPECT_EQ((PictureOutcome{kResultShortRead, 0, 0}).Reason(), kResultShortRead);
  EXPECT_EQ((PictureOutcome{kResultBmpNotAccepted, 0, 0, kReasonBmp24Bit}).Reason(),
            kReasonBmp24Bit);
}

TEST(Refuse, NotesTheReasonOnlyWhereAsked) {
  // Starts as kResultOk so that the written reason shows as a change. The last call passes a null
  // pointer, which must be accepted and leave the returned result the same.
  Result note = kResultOk;
  EXPECT_EQ(Refuse(kResultPcxNotAccepted, kReasonPcx2Colours, &note), kResultPcxNotAccepted);
  EXPECT_EQ(note, kReasonPcx2Colours);
  EXPECT_EQ(Refuse(kResultPcxNotAccepted, kReasonPcx2Colours, nullptr), kResultPcxNotAccepted);
}

}  // namespace
}  // namespace mosslet
