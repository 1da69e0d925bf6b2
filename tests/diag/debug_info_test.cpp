/*
 * Checks that the debug form starts hidden, that its button empties the text, and that the text
 * area follows the form's size.
 */
#include "diag/debug_info.h"

#include <gtest/gtest.h>

namespace vermio {
namespace {

TEST(DebugInfo, ClearEmptiesTheTextAndTheTextAreaKeepsToTheBottom) {
  TFormDebugInfo form;
  EXPECT_FALSE(form.isVisible()) << "created hidden";
  EXPECT_EQ(form.RichEdit1()->toPlainText(), "RichEdit1");
  form.Button1()->click();
  EXPECT_EQ(form.RichEdit1()->toPlainText(), "");
  form.Button1()->click();
  EXPECT_EQ(form.RichEdit1()->toPlainText(), "");

  form.resize(645, 507);
  form.show();
  // The height stays 398, so the top is 109 here and 202 below.
  EXPECT_EQ(form.RichEdit1()->geometry(), QRect(0, 507 - 398, 645, 398));
  form.resize(700, 600);
  EXPECT_EQ(form.RichEdit1()->geometry(), QRect(0, 600 - 398, 700, 398));
}

}  // namespace
}  // namespace vermio
