// SPDX-License-Identifier: BSD-2-Clause
#include "ui/analysis/plain_text_delegate.h"

#include <QApplication>
#include <QPainter>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <utility>

namespace gps::ui {

void PlainTextDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const {
  QStyleOptionViewItem item = option;
  initStyleOption(&item, index);
  QString text = std::exchange(item.text, QString());
  const QWidget* widget = item.widget;
  const QStyle* style = widget != nullptr ? widget->style() : QApplication::style();

  // The grid line below and right of the cell, as the table draws it, filled rather than
  // stroked pixel by pixel.
  const QColor grid = QColor::fromRgba(
      static_cast<QRgb>(style->styleHint(QStyle::SH_Table_GridLineColor, &item, widget)));
  const QRect cell = item.rect;
  painter->fillRect(QRect(cell.left(), cell.bottom(), cell.width(), 1), grid);
  painter->fillRect(QRect(cell.right(), cell.top(), 1, cell.height() - 1), grid);
  item.rect.adjust(0, 0, -1, -1);

  // The style draws all but the text: background, selection, icon and focus. A plain cell (most
  // of them) shows none of these on the view's own background, and its text fills it.
  const bool plain = !(item.state & (QStyle::State_Selected | QStyle::State_HasFocus)) &&
                     item.icon.isNull() && item.backgroundBrush.style() == Qt::NoBrush &&
                     !(item.features &
                       (QStyleOptionViewItem::Alternate | QStyleOptionViewItem::HasCheckIndicator));
  if (!plain) style->drawControl(QStyle::CE_ItemViewItem, &item, painter, widget);
  if (text.isEmpty()) return;

  // Where and how the style puts an item's text: inside its text rectangle less the focus
  // frame's margin, in the text colour of the item's state, aligned, elided when too wide.
  const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
  const QRect rect =
      (plain ? item.rect : style->subElementRect(QStyle::SE_ItemViewItemText, &item, widget))
          .adjusted(margin, 0, -margin, 0);
  const QPalette::ColorGroup group = !(item.state & QStyle::State_Enabled)  ? QPalette::Disabled
                                     : !(item.state & QStyle::State_Active) ? QPalette::Inactive
                                                                            : QPalette::Normal;
  painter->save();
  painter->setClipRect(item.rect, Qt::IntersectClip);  // as the style keeps an item's text in it
  painter->setPen(item.palette.color(
      group, item.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
  painter->setFont(item.font);
  looks_.Use(item.font);
  // Glyph by glyph where the text is one line read left to right, elided at its right.
  if (!text.contains(QLatin1Char('\n')) && item.direction == Qt::LeftToRight &&
      item.textElideMode == Qt::ElideRight &&
      looks_.DrawLine(*painter, rect, item.displayAlignment, text)) {
    painter->restore();
    return;
  }
  // Text of another script or font: laid out by the text engine, elided as the style elides.
  text.replace(QLatin1Char('\n'), QChar::LineSeparator);
  painter->drawText(rect, static_cast<int>(item.displayAlignment) | Qt::TextSingleLine,
                    item.fontMetrics.elidedText(text, item.textElideMode, rect.width()));
  painter->restore();
}

QSize PlainTextDelegate::sizeHint(const QStyleOptionViewItem& option,
                                  const QModelIndex& index) const {
  QSize size = QStyledItemDelegate::sizeHint(option, index);
  QStyleOptionViewItem item = option;
  initStyleOption(&item, index);
  // Glyph by glyph, unshaped, a text can be a little wider than the style measured it.
  int extra = 0;
  if (!item.text.isEmpty() && !item.text.contains(QLatin1Char('\n'))) {
    looks_.Use(item.font);
    qreal glyphs = 0;
    for (const QChar c : item.text) glyphs += std::max<qreal>(0, looks_.Of(c).advance);
    extra = std::max(
        0, static_cast<int>(std::ceil(glyphs)) - item.fontMetrics.horizontalAdvance(item.text));
  }
  size.rwidth() += extra + 1;  // and the grid line, drawn inside the cell
  return size;
}

}  // namespace gps::ui
