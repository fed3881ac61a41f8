/*
 * Checks the texts an outcome is shown as, from a raw message to the form without ids, the short
 * form, curly quotes and the split head. The cases centre on where a sentence ends, since both id
 * removal and shortening depend on full stops. None of them needs a document or a session.
 */
#include "core/assistant/change_outcome.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace kova {
namespace {

// These texts depend on the message alone, so it makes no difference that the outcome counts as
// applied.
ChangeOutcome said(std::string message) { return ChangeOutcome::made(std::move(message)); }

TEST(ChangeOutcomeTextTest, WithoutIDsDropsEveryIdSentenceAndTrimsBlanksOnly) {
  struct Case {
    std::string message, expected;
  };
  // In the last row the first of the two spaces is copied, the second goes with the id sentence,
  // and the final trim removes the one left over.
  for (const Case& c : std::vector<Case>{
           {"Added \"Plan\" to today. Its id is 3fa2b9c1.", "Added \"Plan\" to today."},
           {"Planned 2 tasks. Their ids are a1, b2. Sleep by 11pm.", "Planned 2 tasks. Sleep by 11pm."},
           {"Its id is a1. Kept. Its id is b2.", "Kept."},
           // Without a full stop after it the phrase is no id sentence.
           {"Kept. Its id is a1", "Kept. Its id is a1"},
           // Blanks go, line breaks stay.
           {"\t Kept.\n Its id is a1.", "Kept.\n"},
           {"Kept.  Its id is a1.", "Kept."},
       }) {
    EXPECT_EQ(said(c.message).withoutIDs(), c.expected) << c.message;
  }
}

TEST(ChangeOutcomeTextTest, ShortMessageIsTheFirstSentenceWithoutIds) {
  // Once the id sentence is gone the rest is under 64 characters, so it comes back whole, less its
  // final full stop.
  EXPECT_EQ(said("Kept \"Soup\" as a favourite: 0 kcal, 0 g protein. Its id is 00000001.").shortMessage(),
            "Kept \"Soup\" as a favourite: 0 kcal, 0 g protein");
}

TEST(ChangeOutcomeTextTest, FirstSentence) {
  const std::string quotedStop =
      "Removed \"Dr. Who marathon notes\" from today, and moved the other two tasks. Focus goes on.";
  // A text of 64 characters or fewer would be returned whole and never reach the scan for quotes.
  // The text is plain ASCII, so bytes and graphemes agree here.
  ASSERT_GT(quotedStop.size(), 64u);
  struct Case {
    std::string text, expected;
  };
  for (const Case& c : std::vector<Case>{
           {"Short. Two sentences.", "Short. Two sentences"},
           {"No stop", "No stop"},
           {quotedStop, "Removed \"Dr. Who marathon notes\" from today, and moved the other two tasks"},
           // A decimal point does not end a sentence.
           {"Body weight for today: 72.3 kg, the lightest it has been since the start. Well done.",
            "Body weight for today: 72.3 kg, the lightest it has been since the start"},
           // Without a sentence end outside quotes the text stays as it is, its full stop too.
           {"A long text with \"an open quote. and full stops. that never closes, going on and on.",
            "A long text with \"an open quote. and full stops. that never closes, going on and on."},
       }) {
    EXPECT_EQ(Changes::firstSentence(c.text), c.expected) << c.text;
  }
  // 64 characters are counted as graphemes: 60 "é" written as e + U+0301 and four more.
  std::string accents;
  // Each pair is three bytes but one grapheme, so 60 of them take 180 bytes; a limit counted in
  // bytes would cut both texts below.
  for (int i = 0; i < 60; ++i) accents += "e\u0301";
  // 60 graphemes and ". Ab" make exactly 64, which still fits. With ". Abc" it is 65, and the text
  // is cut at its first full stop.
  EXPECT_EQ(Changes::firstSentence(accents + ". Ab."), accents + ". Ab");
  EXPECT_EQ(Changes::firstSentence(accents + ". Abc."), accents);
}

TEST(ChangeOutcomeTextTest, CurlyQuotesAlternate) {
  EXPECT_EQ(ChangeOutcome::curlyQuoted("\"a\" and \"b"), "\u201Ca\u201D and \u201Cb");
  EXPECT_EQ(ChangeOutcome::curlyQuoted("none"), "none");
}

TEST(ChangeOutcomeTextTest, SplitHeadAtTheQuotedNameAndColon) {
  using Split = std::pair<std::string, std::string>;
  EXPECT_EQ(ChangeOutcome::splitHead("Kept \"Soup\": 0 kcal, 0 g protein."),
            Split("Kept \"Soup\"", "0 kcal, 0 g protein."));
  EXPECT_EQ(ChangeOutcome::splitHead("Kept \"Soup\" as a favourite: 0 kcal."),
            Split("Kept \"Soup\" as a favourite: 0 kcal.", ""));
  // The first quote and colon are followed by "b", not a space, so the split waits for the next
  // pair.
  EXPECT_EQ(ChangeOutcome::splitHead("\"a\":b \"c\": d"), Split("\"a\":b \"c\"", "d"));
}

}  // namespace
}  // namespace kova
