// The pointer state machine of a skin surface. Every mouse event of the image
// control runs one pass over the elements: hover, press and armed flags of each
// hit-testable part are updated, changed elements are repainted, the surface is
// presented once, and completed clicks become check toggles, radio selections,
// spin steps and slider values before the click function is called. A press on
// no element drags the host window instead: the window system moves it where
// it can (always on Wayland, on X11 with a window manager that offers it), and
// otherwise the window follows the cursor. The image control's leave event
// clears the hover looks; where the cursor's position can be read anywhere on
// the screen (X11), a 100 ms poll also watches it while something shows hover,
// for the cases without a leave event (a window appearing over the surface).
#include <QApplication>
#include <QTimer>
#include <QWindow>

#include "skin/skin_surface.h"

namespace vermio {

void SkinSurface::HandleMouse(const SkinPointerEvent& event) {
  if (event.kind == SkinPointerKind::Leave) {
    PointerLeft();
    return;
  }
  if (event.kind == SkinPointerKind::Press) {
    // The pointer is in use: the focus ring goes until the keyboard is.
    SetKeyboardInUse(false);
    pressHeld_ = event.primaryDown;
    if (pressHeld_ && hostForm_ && !hostForm_->isActiveWindow()) {
      hostForm_->activateWindow();
    }
  }
  const bool foreground = hostForm_ && (hostForm_->isActiveWindow() || pressHeld_);
  if (!event.primaryDown) {
    pressHeld_ = false;
  }
  ProcessPointer(event.x, event.y, event.primaryDown, foreground);
}

void SkinSurface::PointerLeft() {
  if (captured_ == nullptr && !dragging_ && !pressHeld_) {
    ResetHover();
  }
}

void SkinSurface::ResetHover() {
  ProcessPointer(0, 0, false, false);
}

void SkinSurface::SetCursorReader(std::function<QPoint()> reader) {
  cursorReader_ = std::move(reader);
}

bool SkinSurface::LeavePollActive() const {
  return pollTimer_->isActive();
}

void SkinSurface::SetLeavePollAllowed(bool allowed) {
  pollAllowed_ = allowed;
  if (!allowed) {
    pollTimer_->stop();
  }
}

void SkinSurface::DragThumb(SkinElement& b, int x, int y) {
  if (!b.ThumbImage) {
    b.ThumbPos = QPoint(x, y);
  } else {
    SkinRect& thumb = b.Thumb.Rect;
    const SkinRect& track = b.Track.Rect;
    if (b.Vertical) {
      const int h = thumb.Height();
      thumb.Top = y - h / 2;
      if (thumb.Top < track.Top) {
        thumb.Top = track.Top;
      } else if (thumb.Top + h > track.Bottom) {
        thumb.Top = track.Bottom - h;
      }
      thumb.Bottom = thumb.Top + h;
    } else {
      const int w = thumb.Width();
      thumb.Left = x - w / 2;
      if (thumb.Left < track.Left) {
        thumb.Left = track.Left;
      } else if (thumb.Left + w > track.Right) {
        thumb.Left = track.Right - w;
      }
      thumb.Right = thumb.Left + w;
    }
  }
  const std::optional<int> value = SliderValueAt(b, x, y);
  if (value && *value != b.SliderPos) {
    b.Thumb.Clicked = true;
  }
}

bool SkinSurface::EvaluatePart(SkinElement& b, SkinElementPart& p, int x, int y, bool down,
                               bool fg) {
  const bool slider = b.Kind == SkinElementKind::Slider;
  if (slider && b.CapturedPart == &b.Thumb && &p == &b.Thumb && b.Visible && b.Enabled && p.Armed) {
    DragThumb(b, x, y);
    if (down && fg) {
      b.Main.Armed = true;
      b.Main.Clicked = b.Thumb.Clicked;
      return true;
    }
  }
  if (b.CapturedPart && &p != &b.Main && &p != b.CapturedPart) {
    return false;
  }
  if (slider && b.CapturedPart == &b.Thumb && b.Visible) {
    if (down && fg) {
      b.Main.Armed = true;
      b.Main.Clicked = true;
      return true;
    }
    const QPoint centre = p.Rect.Centre();
    x = centre.x();
    y = centre.y();
  }
  bool changed = false;
  if (fg && b.Visible && p.Rect.Hit(x, y)) {
    changed = !p.Hover;
    p.Hover = true;
    if (!p.Pressed && down) {
      p.Pressed = p.Armed = true;
      changed = true;
    } else if (p.Pressed && !down && p.Armed) {
      p.Pressed = p.Armed = false;
      p.Clicked = true;
      changed = true;
    }
  } else {
    if (p.Pressed || p.Hover) {
      p.Pressed = p.Hover = false;
      changed = true;
    }
    if (!down || !fg) {
      p.Armed = false;
    }
  }
  if (&p != &b.Main) {
    if (!b.CapturedPart && p.Armed) {
      b.CapturedPart = &p;
    } else if (b.CapturedPart == &p && !p.Armed) {
      b.CapturedPart = nullptr;
    }
  }
  return changed;
}

bool SkinSurface::EvaluateButton(SkinElement& b, int x, int y, bool down, bool fg) {
  bool changed = EvaluatePart(b, b.Main, x, y, down, fg);
  if (b.Kind == SkinElementKind::Spin) {
    changed |= EvaluatePart(b, b.SpinText, x, y, down, fg);
    changed |= EvaluatePart(b, b.SpinUp, x, y, down, fg);
    changed |= EvaluatePart(b, b.SpinDown, x, y, down, fg);
  } else if (b.Kind == SkinElementKind::Slider) {
    if (EvaluatePart(b, b.Thumb, x, y, down, fg)) {
      EvaluatePart(b, b.Track, x, y, false, false);
      changed = true;
    } else {
      changed |= EvaluatePart(b, b.Track, x, y, down, fg);
    }
  }
  return changed;
}

// Moves the host window with the cursor; returns whether the drag goes on.
bool SkinSurface::ProcessDrag(bool down, bool fg) {
  if (!down || !fg) {
    return false;
  }
  const QPoint cursor = cursorReader_();
  if (cursor != dragLast_ && hostForm_) {
    hostForm_->move(hostForm_->pos() + (cursor - dragLast_));
    dragLast_ = cursor;
  }
  return true;
}

// Hands the drag of a bare press to the window system; false when it does not
// move windows for clients (X11 without a window manager that offers it, or a
// surface whose host is not shown).
bool SkinSurface::StartSystemMove() {
  QWindow* window = hostForm_ ? hostForm_->windowHandle() : nullptr;
  return window != nullptr && window->isVisible() && window->startSystemMove();
}

// Evaluates every element; returns whether the leave poll must run.
bool SkinSurface::EvaluateAll(int x, int y, bool down, bool fg) {
  bool keepPoll = false;
  for (const auto& button : buttons_) {
    SkinElement& b = *button;
    if (EvaluateButton(b, x, y, down, fg)) {
      PaintButton(b);
    }
    if (b.Visible && b.Main.Hover && !b.Main.Clicked && !b.Main.Armed) {
      keepPoll = true;
    }
    if (!captured_ && b.Main.Armed) {
      captured_ = &b;
    }
  }
  if (down && fg && !captured_) {
    if (StartSystemMove()) {
      // The window system moves the window until the button comes up; the
      // release may never reach the surface.
      pressHeld_ = false;
      return keepPoll;
    }
    dragging_ = true;
    dragLast_ = cursorReader_();
    keepPoll = true;
  }
  return keepPoll;
}

void SkinSurface::ProcessPointer(int x, int y, bool down, bool fg) {
  bool keepPoll = false;
  if (dragging_) {
    dragging_ = ProcessDrag(down, fg);
  } else {
    if (captured_) {
      SkinElement& b = *captured_;
      if (EvaluateButton(b, x, y, down, fg)) {
        PaintButton(b);
      }
      if (!b.Main.Armed) {
        captured_ = nullptr;
      }
    } else {
      keepPoll = EvaluateAll(x, y, down, fg);
    }
    Present(false);
    DispatchClicks(x, y, down, fg);
  }
  SetLeavePoll(keepPoll);
}

void SkinSurface::DispatchClicks(int x, int y, bool down, bool fg) {
  bool resetHover = false;
  // By index: a click function may repaint elements, never add or remove them.
  for (std::size_t i = 0; i < buttons_.size(); ++i) {
    SkinElement& b = *buttons_[i];
    if (!b.Main.Clicked) {
      continue;
    }
    b.Main.Clicked = false;
    if (!b.Enabled) {
      continue;
    }
    if (DispatchOne(b, x, y, down, fg)) {
      Activate(b);
      resetHover = resetHover || !down || !fg;
    }
  }
  if (resetHover) {
    ResetHover();
  }
}

// Applies a completed click by kind; returns whether the element activates.
bool SkinSurface::DispatchOne(SkinElement& b, int x, int y, bool down, bool fg) {
  switch (b.Kind) {
    case SkinElementKind::Check:
      if (b.Group < 0) {
        SetChecked(b.Name, !b.Checked);
        return true;
      }
      if (b.Checked) {
        return false;
      }
      SetChecked(b.Name, true);
      return true;
    case SkinElementKind::Spin:
      return StepSpin(b);
    case SkinElementKind::Slider: {
      const bool thumbClicked = b.Thumb.Clicked;
      const bool clicked = thumbClicked || b.Track.Clicked;
      b.Thumb.Clicked = b.Track.Clicked = false;
      bool activate = false;
      if (clicked) {
        const std::optional<int> value = SliderValueAt(b, x, y);
        if (value && *value != b.SliderPos) {
          SetSliderPos(b, *value);
          activate = true;
        }
      }
      if (thumbClicked && (!down || !fg)) {
        PlaceThumb(b);
      }
      return activate;
    }
    default:
      return true;
  }
}

bool SkinSurface::StepSpin(SkinElement& b) {
  const bool up = b.SpinUp.Clicked;
  const bool downHalf = b.SpinDown.Clicked;
  b.SpinText.Clicked = b.SpinUp.Clicked = b.SpinDown.Clicked = false;
  int value = 0;
  if (up && b.SpinValue < b.SpinMax) {
    value = b.SpinValue + 1;
  } else if (!up && downHalf && b.SpinValue > b.SpinMin) {
    value = b.SpinValue - 1;
  } else {
    return false;
  }
  b.SpinValue = value;
  b.Caption = b.ShowNumber ? QString::number(value) : QString();
  return true;
}

void SkinSurface::Activate(SkinElement& b) {
  PaintButton(b);
  if (onClick_) {
    onClick_(*this, b);
  }
}

void SkinSurface::SetLeavePoll(bool on) {
  pollTimer_->stop();
  if (on && pollAllowed_) {
    pollTimer_->start();
  }
}

void SkinSurface::LeavePollTick() {
  if (!hostForm_ || !image_) {
    pollTimer_->stop();
    return;
  }
  const QPoint cursor = cursorReader_();
  QWidget* child = hostForm_->childAt(hostForm_->mapFromGlobal(cursor));
  const bool inside =
      child == image_ && image_->isEnabled() && QApplication::widgetAt(cursor) == image_.data();
  if (!inside) {
    ResetHover();
    pollTimer_->stop();
  }
}

}  // namespace vermio
