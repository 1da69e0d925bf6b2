/*
 * Checks that the debug window starts hidden, that its button empties the text, and that the text
 * area follows the window's size.
 */
#include "diag/debug_window.h"

#include <gtest/gtest.h>

namespace vermio {
namespace {

TEST(DebugInfo, ClearEmptiesTheTextAndTheTextAreaKeepsToTheBottom) {
  DebugWindow form;
  EXPECT_FALSE(form.isVisible()) << "created hidden";
  EXPECT_EQ(form.Text()->toPlainText(), "RichEdit1");
  form.ClearButton()->click();
  EXPECT_EQ(form.Text()->toPlainText(), "");
  form.ClearButton()->click();
  EXPECT_EQ(form.Text()->toPlainText(), "");

  form.resize(645, 507);
  form.show();
  // Only top and width change: the top is 109 here and 202 below.
  EXPECT_EQ(form.Text()->geometry(), QRect(0, 507 - 398, 645, 398));
  form.resize(700, 600);
  EXPECT_EQ(form.Text()->geometry(), QRect(0, 600 - 398, 700, 398));
}

}  // namespace
}  // namespace vermio
