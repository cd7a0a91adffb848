/*
 * Formats clashes and leg times through the same fmt_time, so both read alike; a contract without
 * legs gives an empty list.
 */
#include "common/schedule_texts.h"

#include "common/ui_text.h"
#include "data.h"

namespace nw::ui {

QString clash_text(const Clash& clash) {
  return text("%d일 %s→%s", clash.day, fmt_time(clash.time), fmt_time(clash.next_time));
}

QStringList leg_times(const Contract& c) {
  QStringList times;
  for (const Leg& l : c.legs) times.push_back(qs(fmt_time(l.time)));
  return times;
}

}  // namespace nw::ui
