// What the main window asks of each page it stacks inside its frame. The
// window builds a page's skin from SkinFile(), lets the page set up its own
// elements on it, and sends the skin's clicks to the page.
#pragma once

#include <QString>

namespace vermio {

class SkinSurface;
struct SkinElement;

class ConfigurationPage {
 public:
  virtual ~ConfigurationPage() = default;

  // The skin file the page is drawn from.
  virtual QString SkinFile() const = 0;
  // Makes the page's checks, sliders, spins and texts on its new skin.
  virtual void SetUpElements(SkinSurface& skin) = 0;
  // The page skin's click handler.
  virtual void OnElementClicked(SkinSurface& skin, SkinElement& element) = 0;
  // Runs when any page is about to come to the front: hides the window
  // controls the page lays over its skin.
  virtual void HideControls() {}
  // Runs each time the page has come to the front.
  virtual void Shown(SkinSurface& /*skin*/) {}
};

}  // namespace vermio
