/*
 * Stays alive across scenes through markPersistent and passes pause and quit on to
 * DailyRewards::RecordVisitTime; resuming records nothing.
 */
#include "game/menus/visit_time_recorder.h"

#include "game/menus/daily_rewards.h"

KD_REGISTER_COMPONENT(VisitTimeRecorder, "VisitTimeRecorder");

void VisitTimeRecorder::onCreated() { gameObject().markPersistent(); }

void VisitTimeRecorder::onApplicationPause(bool paused) {
  if (paused) DailyRewards::RecordVisitTime(engine());
}

void VisitTimeRecorder::onApplicationQuit() { DailyRewards::RecordVisitTime(engine()); }
