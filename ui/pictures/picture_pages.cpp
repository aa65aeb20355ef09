// SPDX-License-Identifier: BSD-2-Clause
#include "ui/pictures/picture_pages.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "ui/pictures/picture_files.h"
#include "ui/pictures/picture_view.h"
#include "ui/pictures/sky_page.h"

namespace gps::ui {

namespace {

// The picture above, its save button at the bottom right.
QWidget* MakePage(PictureView* view, const QString& title, const SaveFailureReport& report) {
  auto* page = new QWidget;
  page->setAccessibleName(title);
  auto* layout = new QVBoxLayout(page);
  layout->addWidget(view, 1);
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  auto* save = new QPushButton(QStringLiteral("Сохранить изображение..."), page);
  save->setAccessibleName(QStringLiteral("Сохранить изображение"));
  save->setAccessibleDescription(
      QStringLiteral("Записывает картинку «%1» в файл PNG или SVG").arg(title));
  row->addWidget(save);
  layout->addLayout(row);
  QObject::connect(save, &QPushButton::clicked, page,
                   [view, page, report] { SavePictureAs(page, *view, report); });
  return page;
}

}  // namespace

PicturePages::PicturePages(SaveFailureReport report)
    : report_(std::move(report)),
      sky_(new SkyPlotView),
      skyPage_(new SkyPage(sky_, report_)),
      position_(new PositionPlotView),
      time_(new TimeStripsView) {
  pages_ = {{
      {skyPage_, QStringLiteral("Спутники")},
      {MakePage(position_, QStringLiteral("Положение"), report_), QStringLiteral("Положение")},
      {MakePage(time_, QStringLiteral("Во времени"), report_), QStringLiteral("Во времени")},
  }};
}

bool PicturePages::Read(std::span<const uint8_t> stored, std::size_t complete) {
  bool fresh = false;
  // Complete bytes only ever grow over what the feed read before, until a restart.
  complete = std::min(complete, stored.size());
  if (complete > complete_) {
    fresh = feed_.Follow(stored.first(complete), true);
    complete_ = complete;
  }
  fresh = feed_.Follow(stored, false) || fresh;
  if (fresh) skyChanged_ = positionChanged_ = timeChanged_ = true;
  return fresh;
}

void PicturePages::Show() {
  for (const Page& page : pages_) ShowPage(page.widget);
}

void PicturePages::ShowPage(const QWidget* page) {
  // Most sentences change no picture (a GSV group is drawn once it is complete, a fix once its
  // GGA came), and only the page in view is worked out: an unchanged or hidden picture is
  // neither worked out again nor repainted, and is brought up to date when its page is shown.
  if (page == skyPage_ && skyChanged_) {
    skyChanged_ = false;
    skyPage_->ShowEpoch(feed_.SkyEpoch());
    SkyView sky = feed_.Sky();
    if (sky != sky_->Shown()) {
      skyPage_->ShowSatellites(sky);
      sky_->Set(std::move(sky));
    }
  } else if (page == pages_[1].widget && positionChanged_) {
    positionChanged_ = false;
    FixSeries fixes = feed_.Fixes();
    if (fixes != position_->Shown().series) position_->SetSeries(std::move(fixes));
  } else if (page == pages_[2].widget && timeChanged_) {
    timeChanged_ = false;
    FixSeries fixes = feed_.Fixes();
    if (fixes != time_->Shown()) time_->Set(std::move(fixes));
  }
}

void PicturePages::DropFront(std::size_t bytes) {
  feed_.DropFront(bytes);
  complete_ -= std::min(complete_, bytes);
  skyChanged_ = positionChanged_ = timeChanged_ = true;
}

void PicturePages::Restart() {
  feed_.Restart();
  complete_ = 0;
  skyChanged_ = positionChanged_ = timeChanged_ = true;
  Show();
}

}  // namespace gps::ui
