// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// A framed view of a few fixed lines of text, for the reference texts. It lays them out once
// for its width and font and draws them in the palette's text colour, greyed when disabled,
// which is all a fixed text needs from a text editor's document, cursor and scroll bars.

#include <QFrame>
#include <QStringList>
#include <QTextLayout>
#include <memory>
#include <vector>

namespace gps::ui {

class ReferenceTextView : public QFrame {
  Q_OBJECT

 public:
  explicit ReferenceTextView(QWidget* parent = nullptr);

  // Each line a paragraph, wrapped at the view's width; the line height is the font's.
  void SetLines(QStringList lines);
  QString toPlainText() const;

  // For screen readers: the character's box in the view, and the character at a point.
  QRect CharacterRect(int offset) const;
  int PositionAt(QPoint point) const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  // Laid out when first needed after a change of text, font or width.
  void EnsureLayout() const;
  QRectF TextArea() const;
  // The paragraph holding the character at offset in toPlainText(), and its first character.
  int ParagraphAt(int offset, int* start) const;

  QStringList lines_;
  mutable std::vector<std::unique_ptr<QTextLayout>> layouts_;  // one per line; empty: stale
};

}  // namespace gps::ui
