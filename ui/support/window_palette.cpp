// SPDX-License-Identifier: BSD-2-Clause
#include "ui/support/window_palette.h"

#include <QMenu>
#include <QWidget>

namespace gps::ui {

namespace {

const QColor kFace(0xF0, 0xF0, 0xF0);  // window and button face
const QColor kField(0xFF, 0xFF, 0xFF);
const QColor kText(0x00, 0x00, 0x00);
// Grey enough to read as unavailable, dark enough for 5:1 on the face at the 9-pixel fonts.
const QColor kGreyedText(0x66, 0x66, 0x66);
// White on it gives 5.6:1; the usual lighter selection blues stay under 4.5:1.
const QColor kHighlight(0x00, 0x66, 0xCC);
const QColor kHighlightedText(0xFF, 0xFF, 0xFF);
const QColor kLink(0x00, 0x00, 0xFF);
const QColor kLinkVisited(0x80, 0x00, 0x80);
const QColor kTooltipBase(0xFF, 0xFF, 0xE1);

}  // namespace

QPalette WindowPalette() {
  // The nine-colour constructor fills every role of every group; the rest is set below.
  QPalette palette(kText, kFace, QColor(0xFF, 0xFF, 0xFF), QColor(0xA0, 0xA0, 0xA0),
                   QColor(0xC0, 0xC0, 0xC0), kText, QColor(0xFF, 0xFF, 0xFF), kField, kFace);
  palette.setColor(QPalette::Midlight, QColor(0xE3, 0xE3, 0xE3));
  palette.setColor(QPalette::Shadow, QColor(0x69, 0x69, 0x69));
  palette.setColor(QPalette::AlternateBase, QColor(0xF7, 0xF7, 0xF7));
  palette.setColor(QPalette::ButtonText, kText);
  palette.setColor(QPalette::Highlight, kHighlight);
  palette.setColor(QPalette::HighlightedText, kHighlightedText);
  palette.setColor(QPalette::Link, kLink);
  palette.setColor(QPalette::LinkVisited, kLinkVisited);
  palette.setColor(QPalette::ToolTipBase, kTooltipBase);
  palette.setColor(QPalette::ToolTipText, kText);
  palette.setColor(QPalette::PlaceholderText, kGreyedText);

  // Greyed controls: grey text on the face, as disabled views and lists show it.
  for (const QPalette::ColorRole role :
       {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
    palette.setColor(QPalette::Disabled, role, kGreyedText);
  }
  palette.setColor(QPalette::Disabled, QPalette::Base, kFace);
  // A greyed list's selected line: white on grey.
  palette.setColor(QPalette::Disabled, QPalette::Highlight, kGreyedText);
  return palette;
}

void ApplyWindowPalette(QWidget& window) {
  const QPalette palette = WindowPalette();
  window.setPalette(palette);
  for (QMenu* menu : window.findChildren<QMenu*>()) menu->setPalette(palette);
}

}  // namespace gps::ui
