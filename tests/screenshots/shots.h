// Where screenshots go: NW_SHOTS_DIR, or screenshots/ in the working directory.
#pragma once

#include <QString>
#include <QWidget>

namespace nw::shots {

QString out_dir();
// Grabs the widget (shown or not) and writes <out_dir>/<name>.png.
void save(QWidget& w, const QString& name);

}  // namespace nw::shots
