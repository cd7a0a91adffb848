// A character's head and shoulders drawn from a face record in one of six
// expressions, or a packaged portrait image when the person has an art id.
// Never takes pointer input: presses reach whatever lies beneath.
#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

#include "records.h"

class QPainter;

namespace nw::ui {

class Portrait : public QWidget {
 public:
  explicit Portrait(QWidget* parent = nullptr);

  void setup(const Face& face, const QString& expr = QStringLiteral("normal"),
             const QString& art = QString());

  Face face;
  QString expr = QStringLiteral("normal");
  QString art_id;
  QColor bg{0xdf, 0xe7, 0xf1};
  // Where "art/portraits/<art id>_<expression>.png" is looked up: the packaged
  // resources, or a folder when images are tried out before they are packaged.
  QString art_root = QStringLiteral(":/");

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  // The packaged image for the art id and expression (or its "_normal" image),
  // drawn over the portrait square; false when there is none.
  bool draw_image(QPainter& p) const;
  void draw_face(QPainter& p) const;
};

}  // namespace nw::ui
