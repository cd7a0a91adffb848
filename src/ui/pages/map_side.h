// The map page's side panel: the bus-info panel (the bus the map has
// selected, or the fleet at a glance) above the log list.
#pragma once

#include <QString>
#include <QWidget>
#include <functional>

#include "basic/label.h"
#include "records.h"

class QVBoxLayout;

namespace nw {
class Game;
}

namespace nw::ui {

class Label;
class Makers;

class MapSide : public QWidget {
  Q_OBJECT
 public:
  static constexpr int LOG_MAX = 30;  // lines in the log list

  // `selected` gives the id of the bus the map has selected (-1 for none).
  MapSide(Game& game, const Makers& make, std::function<int()> selected, QWidget* parent = nullptr);

  // The bus-info panel's text.
  Label* bus_info;
  // The log list, newest first.
  QVBoxLayout* log_box;

  // The selected bus's state and next run; with nothing selected, each bus's
  // state while there are at most three.
  void _update_bus_info();
  // The next-run line of a bus.
  QString _next_text(const Bus& bus) const;
  // A new line on top of the log list; the oldest goes past LOG_MAX.
  void _on_log(const QString& text);

 private:
  Game& game_;
  const Makers& make_;
  std::function<int()> selected_;
};

}  // namespace nw::ui
