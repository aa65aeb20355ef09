// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// The picture pages of the analysis window: "Спутники", "Положение" and "Во времени", each a
// picture with its "Сохранить изображение..." button, fed from the analysis window's copy of
// the capture store (UI thread only; the store itself is never read here).

#include <QString>
#include <QWidget>
#include <array>
#include <cstdint>
#include <span>

#include "core/picture_feed.h"
#include "ui/pictures/picture_files.h"

namespace gps::ui {

class PictureView;
class PositionPlotView;
class SkyPage;
class SkyPlotView;
class TimeStripsView;

class PicturePages {
 public:
  struct Page {
    QWidget* widget = nullptr;  // owned by whoever the caller gives it to (a tab widget)
    QString title;
  };

  // A picture that cannot be saved is told through report.
  explicit PicturePages(SaveFailureReport report);
  PicturePages(const PicturePages&) = delete;
  PicturePages& operator=(const PicturePages&) = delete;

  // The pages in their order; the caller takes them into its own widgets.
  const std::array<Page, 3>& Pages() const { return pages_; }

  // Reads what is new in stored, the bytes read before and more after them. The first
  // complete bytes are whole (loaded files): a sentence at their end is read without its line
  // end; one at the end of the bytes after them waits for it. Returns whether the pictures
  // changed.
  bool Read(std::span<const uint8_t> stored, std::size_t complete);
  // Hands what Read found to the pictures, repainting only those that changed.
  void Show();
  // The same for the picture of page alone (one of Pages(); another widget shows nothing).
  void ShowPage(const QWidget* page);
  // A fresh capture: the pictures empty until new sentences come.
  void Restart();
  // The first bytes of those read went (a capture that keeps its newest bytes): their fixes
  // leave the pictures; the next Read gets the bytes without them.
  void DropFront(std::size_t bytes);

  SkyPlotView& Sky() const { return *sky_; }
  SkyPage& SkyGlance() const { return *skyPage_; }
  PositionPlotView& Position() const { return *position_; }
  TimeStripsView& Time() const { return *time_; }

 private:
  SaveFailureReport report_;
  PictureFeed feed_;
  std::size_t complete_ = 0;  // complete bytes the feed has read as such
  // What Read found that each picture has not yet been shown.
  bool skyChanged_ = false;
  bool positionChanged_ = false;
  bool timeChanged_ = false;
  SkyPlotView* sky_;
  SkyPage* skyPage_;
  PositionPlotView* position_;
  TimeStripsView* time_;
  std::array<Page, 3> pages_;
};

}  // namespace gps::ui
