// A skin surface: one skin description bound to one image control on a host
// window.
//
// The surface loads the images of its four looks and its named elements, keeps
// a back buffer holding the surface as it must look now, and hands a copy of it
// to the image control when something changed. Operations by element name turn
// elements into check boxes, radio groups, colour swatches, spin boxes and
// sliders and set their captions, styles, values and states; every operation
// whose element is not found does nothing. In a debug build such a miss is
// logged, as code names elements through the names headers (skin/names/): it
// means a skin without an element the program needs. Elements a skin may
// leave out are asked for with FindOptionalButton and PresentButtons, which
// never log. The image control's mouse events run
// the pointer state machine (hover, press, click, slider drags, window drags)
// and completed clicks call the surface's click function.
//
// A surface draws for its window's device pixel ratio: where the skin has
// pictures drawn for a larger scale (skin_scale.h) it takes the set that fits
// the ratio, and its buffer then holds device pixels while elements, pointer
// events and every operation stay in skin pixels. When the window moves to a
// screen of another ratio, the surface takes the set that fits that one and
// draws every element again.
//
// The keyboard reaches a surface's elements through its image control: Tab
// and Shift+Tab move through the elements of the window's surfaces and its
// standard controls in reading order (skin_focus.h), Return and space press
// the element with the focus as a click does, arrows move sliders and spins
// and choose within a radio group, and the Menu key opens an element's menu.
// The element with the focus carries a ring drawn over the picture in its
// hover caption colour, once the keyboard is in use. The same elements are
// objects of assistive technology (skin_accessible.h), with the roles, names
// and hints the program gives them (SkinAccess).
//
// A surface that another one brought to the front covers whole (pages stacked
// at one place in a window) cannot be seen, and lets its buffer go: its
// elements keep their state, drawing waits, and when it is brought to the
// front again its buffer is made anew from the Normal look, which keeps the
// whole picture for this, with every element drawn in its state.
//
// Everything runs on the GUI thread. The surface owns its images, elements,
// buffer and leave-poll timer; it does not own the host window or the image
// control, and after it is destroyed the control keeps showing the last picture.
#pragma once

#include <QFont>
#include <QImage>
#include <QPoint>
#include <QPointer>
#include <QRegion>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "skin/skin_colour.h"
#include "skin/skin_element.h"
#include "skin/skin_image_control.h"
#include "skin/skin_look.h"

class QTimer;

namespace vermio {

class SkinSurface;

// Called for every completed activation of an element, after the surface was
// presented. It may call any operation of any skin and open modal windows, but
// must not destroy the skin that calls it.
using SkinClickHandler = std::function<void(SkinSurface& skin, SkinElement& button)>;

// Caption size, colour and style of one look as SetTextStyles takes them: a
// negative colour keeps the element's current colour.
struct SkinTextLook {
  std::int32_t Size = 10;
  std::int64_t Color = -1;
  std::int32_t Style = 0;
};

class SkinAccessibleBook;

class SkinSurface final : private SkinImageContent {
 public:
  // Loads folder + fileName (a missing file gives an empty surface). Either
  // window may be null: without them the surface loads and draws into its
  // buffer but shows nothing and takes no pointer input. With an image control,
  // the control shows the buffer, takes its size and is moved to (left, top).
  // The pictures are those for ratio when it is given, else for the device
  // pixel ratio of the image control (or the host window); 1 without either.
  // Throws SkinImageError when an image file exists but does not decode.
  SkinSurface(const QString& folder, const QString& fileName, int left, int top, QWidget* hostForm,
              SkinImageControl* image, SkinClickHandler onClick,
              std::optional<double> ratio = std::nullopt);
  ~SkinSurface();
  SkinSurface(const SkinSurface&) = delete;
  SkinSurface& operator=(const SkinSurface&) = delete;

  // Font face every new surface draws its captions in (default "Arial").
  static void SetDefaultFontFace(const QString& face);
  static QString DefaultFontFace();

  // --- Operations by element name -------------------------------------------

  // The first element of that name (names compare exactly), or null. In a
  // debug build a name the skin lacks is logged as a warning, once per name
  // and surface; every operation below that takes a name looks it up here.
  SkinElement* FindButton(const QString& name) const;
  // The same for an element a skin may leave out: never logged.
  SkinElement* FindOptionalButton(const QString& name) const;
  // Those of names that the skin has, in the given order; never logged. For
  // families of elements a skin may offer in part.
  QStringList PresentButtons(const QStringList& names) const;
  // Whether FindButton logs missing names: true in debug builds.
  static bool LogsMissingElements();

  void MakeCheck(const QString& name, int group);
  void MakeChecks(const QStringList& names, int group);
  void MakeSwatch(const QString& name);
  void SetFillColor(const QString& name, SkinColour colour);
  // Splits the element into text, up and down parts and sets range and value.
  // No repaint.
  void MakeSpin(const QString& name, int min, int max, int value, bool showNumber,
                const QString& text);
  // Clamps the value to the spin's range; the caption becomes the number when
  // the spin shows numbers, else text.
  void SetSpinValue(const QString& name, int value, const QString& text);
  // farEdge puts the thumb along the bottom (horizontal) or right (vertical)
  // edge of the track. No repaint.
  void MakeSlider(const QString& name, int min, int max, int value, bool reversed, bool thumbImage,
                  bool farEdge);
  void SetSliderValue(const QString& name, int value);
  void SetCaption(const QString& name, const QString& text);
  void SetEnabled(const QString& name, bool enabled);
  void SetEnabledList(const QStringList& names, bool enabled);
  // A hidden element is not drawn, so its area keeps what was drawn last.
  void SetVisible(const QString& name, bool visible);
  bool IsChecked(const QString& name) const;
  // A radio element (group ≥ 0) is unchecked only by checking another member.
  void SetChecked(const QString& name, bool checked);
  void SetCheckedList(const QStringList& names, bool checked);
  // Unchecks the elements whatever their kind: a radio group shown with no
  // choice, when what it shows has no element of its own.
  void ClearChecks(const QStringList& names);
  // The owner's look and style are mirrored over the linked element's area,
  // with the linked element's caption. No repaint.
  void LinkButton(const QString& ownerName, const QString& linkedName);
  // textRect replaces the caption area only when its width and height are ≥ 1.
  // disable = true disables the element. No repaint.
  void SetTextStyle(const QString& name, const QString& text, int align, int size,
                    std::int64_t colour, int style, bool disable, bool wordWrap,
                    const SkinRect& textRect = {});
  void SetTextStyles(const QString& name, const QString& text, int align,
                     const SkinTextLook& normal, const SkinTextLook& over, const SkinTextLook& down,
                     bool disable, bool wordWrap, const SkinRect& textRect = {});

  // --- Whole surface ---------------------------------------------------------

  // Draws one element into the buffer and marks the buffer dirty; nothing for
  // an invisible element.
  void PaintButton(SkinElement& button);
  // When forced or dirty, the image control takes a copy of the buffer.
  void Present(bool force);
  void PaintAll();
  // Resizes the host window to the image control and centres it in the given
  // rectangle (when that has width and height > 0), then cuts the window to the
  // mask: pixels equal to key are outside. Without a usable mask the window
  // keeps its full rectangle; a mask with no inside pixel hides the window.
  void ApplyWindowShape(int left, int top, int right, int bottom, SkinColour key);
  // Raises the image control above its siblings. Surfaces whose controls it
  // now covers whole let their buffers go; this one, if it had, draws again.
  void BringToFront();
  // Whether the surface has let its buffer go, being covered.
  bool Covered() const { return covered_; }
  // Drops what the looks keep outside the elements that are visible now: for
  // a skin whose hidden elements only mark a place (such as where the pages
  // go) and are never drawn. An element shown again afterwards is drawn only
  // where it overlaps one that was visible. Such a surface keeps its buffer
  // even when covered.
  void ForgetHiddenLooks();

  // Draws for another device pixel ratio: when that calls for another set of
  // pictures, the looks are loaded again and every element is drawn again in
  // its current state (a hidden element's area then shows the Normal look).
  // Called when the image control's ratio changes. A picture that does not
  // decode keeps the current set, and is logged.
  void DrawForRatio(double ratio);
  // The scale of the pictures drawn (1 for the plain ones), and the scales
  // the skin's Normal picture has.
  double PictureScale() const { return scale_; }
  const std::vector<double>& PictureScales() const { return pictureScales_; }
  // The surface's size in skin pixels: the Normal picture's; empty without one.
  QSize SurfaceSize() const { return normal_.size(); }

  // Replaces the font face captions are drawn in (repaint with PaintAll).
  void SetFontFace(const QString& face);
  const QString& FontFace() const { return fontFace_; }

  // --- Pointer ---------------------------------------------------------------

  // The image control's pointer handler (surface coordinates). The host window
  // counts as in front while it is active, and also for a press the window
  // system delivered to the surface and the moves and release of that press:
  // activation follows a click asynchronously on Linux desktops, so the first
  // click after a pop-up or another application had the focus still counts. A
  // leave clears the hover looks unless an element holds the pointer.
  void HandleMouse(const SkinPointerEvent& event);
  // One pass of the pointer state machine.
  void ProcessPointer(int x, int y, bool buttonDown, bool foreground);
  // Clears every hover and press look and presents.
  void ResetHover();

  // Where the cursor is on the screen (default QCursor::pos()); window drags
  // that the window system does not run and the leave poll read it. Tests and
  // tools may replace it.
  void SetCursorReader(std::function<QPoint()> reader);
  bool LeavePollActive() const;
  // Whether the leave poll may run: not where the window system does not tell
  // the cursor's position outside the program's windows (Wayland), where the
  // image control's leave events alone clear the hover looks.
  void SetLeavePollAllowed(bool allowed);

  // --- Keyboard and assistive technology -------------------------------------

  // How the program speaks of the element and whether the keyboard reaches
  // it; replaces what was set before.
  void SetAccess(const QString& name, const SkinAccess& access);
  // The same role, label and hint for each name, the label numbered: label
  // "Button %1" gives "Button 1", "Button 2", ... in the order of names.
  void SetAccessList(const QStringList& names, const SkinAccess& access);
  // SetAccess for each row whose element the skin has (without logging
  // those it lacks).
  void SetAccessWords(std::span<const SkinAccessWords> rows);
  // Words the surface's pictures show (a message drawn into a dialog): read
  // before its elements, as static texts.
  void SetSpokenTexts(const QStringList& texts);
  const QStringList& SpokenTexts() const { return spokenTexts_; }
  // What the surface is, for assistive technology ("Buttons" for a page).
  void SetSpokenName(const QString& name) { spokenName_ = name; }
  const QString& SpokenName() const { return spokenName_; }

  // The element's role with Automatic resolved; Hidden for an invisible
  // element, and for a disabled push element without caption or label (a
  // place a control covers).
  SkinRole RoleOf(const SkinElement& element) const;
  // The element's spoken name (SkinAccess).
  QString SpokenNameOf(const SkinElement& element) const;
  // Whether the keyboard can stop at the element: shown, enabled and one
  // that acts.
  bool Focusable(const SkinElement& element) const;
  // Whether the surface can be seen: its image control is shown and no
  // surface stacked above it covers it.
  bool Shown() const;
  // The skin's own keyboard order ([TABORDER]), as names.
  const std::vector<std::string>& TabOrder() const { return tabOrder_; }
  // The elements shown to assistive technology, in order: those the skin's
  // order lists, then the others left to right, top to bottom.
  std::vector<SkinElement*> ElementsInOrder() const;
  // The elements Tab stops at, in the same order: of a radio group only the
  // checked member (the first when none is).
  std::vector<SkinElement*> FocusStops() const;

  // The element with the keyboard focus within the surface, or null; it has
  // the window's focus while the image control has.
  SkinElement* FocusElement() const { return focused_; }
  // Gives the keyboard focus to the image control and the element in it
  // (null: the control alone, with no element).
  void FocusOn(SkinElement* element, Qt::FocusReason reason);
  // What Return, space and the accessible press do: the same as a completed
  // click on the element (a check toggles, a radio is chosen, the click
  // function runs). Nothing for a disabled element.
  void PressElement(SkinElement& element);
  // Moves a slider or a spin by steps, or to a value, and runs the click
  // function when the value changed.
  void StepElement(SkinElement& element, int steps);
  void SetElementValue(SkinElement& element, int value);
  // A key pressed while the image control has the focus; true when used.
  bool HandleKey(QKeyEvent& event);
  // True while the click function runs for a press the keyboard or
  // assistive technology made: menus then open with their first entry
  // chosen, and a recording started so stops on Escape.
  static bool KeyboardActivation();
  // Whether the keyboard is in use, so that the focus ring shows: since the
  // last Tab or key the surfaces took, until the next press of the pointer.
  static bool KeyboardInUse();
  static void SetKeyboardInUse(bool inUse);
  // Every surface whose image control lies in window.
  static std::vector<SkinSurface*> SurfacesIn(const QWidget& window);
  // The surface shown in an image control, or null.
  static SkinSurface* OfImage(const SkinImageControl* image);
  SkinAccessibleBook& AccessibleBook() const { return *accessBook_; }

  // --- State -----------------------------------------------------------------

  const std::vector<std::unique_ptr<SkinElement>>& Buttons() const { return buttons_; }
  const SkinLook& NormalImage() const { return normal_; }
  const SkinLook& OverImage() const { return over_; }
  const SkinLook& DownImage() const { return down_; }
  const SkinLook& DisableImage() const { return disable_; }
  // The thumbs as the files hold them, which give their size in skin pixels,
  // and their transparent colours.
  const std::array<QImage, 4>& ArrowImages() const { return arrows_; }
  const std::array<SkinColour, 4>& ArrowKeys() const { return arrowKeys_; }
  // The thumbs drawn: for the pictures' scale, in device pixels.
  const std::array<QImage, 4>& DrawnArrowImages() const { return drawnArrows_; }
  const std::array<SkinColour, 4>& DrawnArrowKeys() const { return drawnArrowKeys_; }
  // The surface as shown, in device pixels (its device pixel ratio is the
  // pictures' scale); null while covered.
  const QImage& Buffer() const { return buffer_; }
  const QString& MaskPath() const { return maskPath_; }
  bool Dirty() const { return dirty_; }
  SkinElement* Captured() const { return captured_; }
  bool Dragging() const { return dragging_; }
  QWidget* HostForm() const { return hostForm_; }
  SkinImageControl* Image() const { return image_; }
  const SkinClickHandler& OnClick() const { return onClick_; }

 private:
  // Everything drawn from the skin's pictures at one scale.
  struct Pictures {
    double Scale = 1;
    SkinLook Normal, Over, Down, Disable;
    QImage Buffer;
    std::array<QImage, 4> Arrows;
    std::array<SkinColour, 4> ArrowKeys{};
  };
  // Decodes the looks for scale one at a time, each kept only inside areas
  // (the Normal one whole unless it was trimmed). Throws SkinImageError.
  Pictures LoadPictures(double scale, const std::vector<QRect>& areas) const;
  void UsePictures(Pictures pictures);
  // Lets the buffer go while covered; makes it again from the Normal look.
  void Cover();
  void Uncover();
  // Where the looks are kept: every element, or what ForgetHiddenLooks left.
  std::vector<QRect> LookAreas() const;
  double WindowRatio() const;
  SkinColour SampleBackground(const SkinElement& button) const;
  void Repaint(SkinElement& button);
  void SetSpinCaption(SkinElement& button, int value, const QString& text);
  void SetSliderPos(SkinElement& button, int value);
  void PlaceThumb(SkinElement& button);
  // The slider value under the pointer, or nothing for an empty range.
  std::optional<int> SliderValueAt(const SkinElement& button, int x, int y) const;
  bool EvaluatePart(SkinElement& button, SkinElementPart& part, int x, int y, bool down, bool fg);
  bool EvaluateButton(SkinElement& button, int x, int y, bool down, bool fg);
  void DragThumb(SkinElement& button, int x, int y);
  bool ProcessDrag(bool down, bool fg);
  bool StartSystemMove();
  void PointerLeft();
  bool EvaluateAll(int x, int y, bool down, bool fg);
  void DispatchClicks(int x, int y, bool down, bool fg);
  bool DispatchOne(SkinElement& button, int x, int y, bool down, bool fg);
  bool StepSpin(SkinElement& button);
  void Activate(SkinElement& button);
  void SetLeavePoll(bool on);
  void LeavePollTick();

  // SkinImageContent
  bool ContentKeyPressed(QKeyEvent& event) override;
  void ContentFocusChanged(bool focused, Qt::FocusReason reason) override;
  bool ContentFocusNextPrev(bool next) override;
  void PaintOverPicture(QPainter& painter) override;
  // The keyboard's counterparts of the pointer's activation.
  bool ArrowKey(SkinElement& element, int key);
  bool MoveInGroup(SkinElement& element, int key);
  void ActivateByKeyboard(SkinElement& element);
  SkinElement* ValidFocus() const;
  void UpdateFocusRing();

  // The description file, for the log.
  QString fileName_;
  // Missing names already logged.
  mutable QSet<QString> loggedMissing_;
  QPointer<QWidget> hostForm_;
  QPointer<SkinImageControl> image_;
  SkinClickHandler onClick_;
  QString maskPath_;
  // folder + [SCREEN] Normal, Over, Down, Disable, and the thumbs' files.
  std::array<QString, 4> lookPaths_;
  std::array<QString, 4> arrowPaths_;
  std::vector<double> pictureScales_ = {1.0};
  double scale_ = 1;
  // The areas ForgetHiddenLooks kept, for loading the looks again; until it
  // runs, the Normal look keeps the whole picture.
  std::optional<std::vector<QRect>> keptAreas_;
  bool covered_ = false;
  SkinLook normal_, over_, down_, disable_;
  std::array<QImage, 4> arrows_;
  std::array<SkinColour, 4> arrowKeys_{};
  std::array<QImage, 4> drawnArrows_;
  std::array<SkinColour, 4> drawnArrowKeys_{};
  std::vector<std::unique_ptr<SkinElement>> buttons_;
  QImage buffer_;
  QString fontFace_;
  bool dirty_ = false;
  SkinElement* captured_ = nullptr;
  bool dragging_ = false;
  QPoint dragLast_;
  std::function<QPoint()> cursorReader_;
  std::unique_ptr<QTimer> pollTimer_;
  bool pollAllowed_ = true;
  // A press reached the surface and its button has not come up yet.
  bool pressHeld_ = false;

  std::vector<std::string> tabOrder_;
  QStringList spokenTexts_;
  QString spokenName_;
  SkinElement* focused_ = nullptr;
  std::unique_ptr<SkinAccessibleBook> accessBook_;
};

}  // namespace vermio
