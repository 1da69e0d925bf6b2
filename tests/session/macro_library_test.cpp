// The macro library belongs to the session: it is read with the profiles,
// and a button given macro:NAME takes the macro as the library in memory
// holds it (with the editor's changes not yet saved), not as the file does.
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

#include "model/function_row.h"
#include "model/macro_list.h"
#include "session_fixture.h"

namespace vermio {
namespace {

class MacroLibraryTest : public testing::SessionTest {};

TEST_F(MacroLibraryTest, ReadWithTheProfilesAndBoundFromMemory) {
  {
    MacroList file(ConfigFolder());
    ASSERT_FALSE(file.LoadMacros(true)) << "no file yet";
    ASSERT_EQ(file.AddMacro(), 0);
    ASSERT_TRUE(file.RenameMacro(0, u"Jump"));
    ASSERT_TRUE(file.SaveMacros());
  }
  Start();
  MacroList& library = session->Macros();
  ASSERT_EQ(library.Count(), 1) << "the profiles' load read the macro file";
  EXPECT_EQ(library.MacroName(0), u"Jump");

  // "Run", made in the library as the editor makes it and not saved: the
  // Left Click press it plays marks it apart from a fresh macro.
  ASSERT_EQ(library.AddMacro(), 1);
  ASSERT_TRUE(library.RenameMacro(1, u"Run"));
  Bytes row = SlotRow(Bytes(library.WorkingRecord()));
  row[kRowWordCountOffset] = 1;
  SetRowWord(row, 0, 0x2001);
  ASSERT_TRUE(library.StoreMacro(1));

  const RequestOutcome outcome = Await([&](const MouseSession::Done& done) {
    session->SetValues(1, {{"button.2", std::string("macro:Run")}}, RequestOrigin::Outside, done);
  });
  ASSERT_TRUE(outcome.Ok()) << outcome.message;
  const ConstBytes slot = ProfileSlot(std::as_const(session->Profile(1)), 1, 0);
  const ConstBytes run = library.Record(1);
  EXPECT_TRUE(std::equal(slot.begin(), slot.end(), run.begin(), run.end()));

  MacroList file(ConfigFolder());
  ASSERT_TRUE(file.LoadMacros(true));
  EXPECT_EQ(file.Count(), 1) << "binding saves the profile, never the macro file";
}

}  // namespace
}  // namespace vermio
