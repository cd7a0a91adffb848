// A character's head and shoulders drawn from a face record in one of six
// expressions, or a packaged portrait image when the person has an art id.
// Never takes pointer input: presses reach whatever lies beneath.
#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

#include "records.h"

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

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace nw::ui
