/*
 * Shows the player what the drift score is doing: a panel for points still pending, and a short
 * notice when they are banked or lost. Each update() passes the race's scores to a watcher, whose
 * answer restarts one of two ages; animate() then derives visibility, opacity and font size from
 * those ages alone. Everything runs on scaled time, so a notice slows or freezes with the game.
 */
#include "race/drift_feedback.h"

#include <algorithm>
#include <cmath>

#include "platform/time.h"
#include "race/drift_reading.h"
#include "race/game_manager.h"

namespace cd {

namespace {

void setShown(const Ref<Label>& label, bool shown) {
  if (Label* l = label.get()) l->gameObject().setActive(shown);
}

void setText(const Ref<Label>& label, std::string text) {
  if (Label* l = label.get()) l->text = std::move(text);
}

/// 1 while held, then down to 0 over the last `fade` seconds of `length`.
float fadeOut(float age, float length, float fade) { return std::clamp((length - age) / fade, 0.0f, 1.0f); }

}  // namespace

void DriftFeedback::start() {
  if (GameManager* r = race.get()) body_ = r->ourCar.getComponent<Rigidbody>();
  // The pop scales from this stored size, not the label's current one, so repeated banks don't
  // compound.
  if (Label* l = labelBanked.get()) bankedFontSize_ = l->fontSize;
  animate(0.0f);
}

void DriftFeedback::update() {
  const GameManager* r = race.get();
  if (!r) return;
  const float dt = Time::deltaTime();
  clock_ += dt;
  const PendingChange change = watch_.observe(r->lastScore, r->totalScore, clock_);
  if (change.kind == PendingChange::Kind::Banked) {
    setText(labelBanked, drift::bankedText(change.points));
    poppedFor_ = 0.0f;
    // Setting an age to its full length ends that notice, so a bank cuts off a loss still
    // flashing, and the reverse below.
    flashedFor_ = flashSeconds;
    play(bankedClip);
  } else if (change.kind == PendingChange::Kind::Lost) {
    setText(labelComboLost, drift::lostText(change.points));
    flashedFor_ = 0.0f;
    poppedFor_ = popSeconds;
    play(lostClip);
  }
  // A pop or flash that starts now is shown at its start.
  animate(change.kind == PendingChange::Kind::None ? dt : 0.0f);

  const bool pending = r->lastScore > 0;
  if (panel.activeSelf() != pending) panel.setActive(pending);
  if (pending) {
    showPanel(*r);
  } else if (FillBar* bar = bankTimer.get()) {
    bar->fill = 0.0f;
  }
}

void DriftFeedback::showPanel(const GameManager& r) {
  setText(labelPoints, "+" + std::to_string(r.lastScore));
  // Without a body the angle label keeps its last text while the rest still updates.
  if (const Rigidbody* body = body_.get()) {
    const Vector3 velocity = body->velocity();
    setText(labelAngle, drift::angleText(drift::slideAngle(r.ourCar.forward(), velocity), drift::speedKmh(velocity)));
  }
  setText(labelCoins, drift::coinsText(r.lastScore));
  if (FillBar* bar = bankTimer.get()) bar->fill = drift::bankFill(r.lastScore, r.curScoreTimer, GameManager::bankDelay);
}

void DriftFeedback::play(const std::string& clip) {
  if (AudioSource* s = sound.get()) {
    s->clip = clip;
    s->playOneShot();
  }
}

void DriftFeedback::animate(float dt) {
  // Ages stop at their full length, which means "not showing"; only a reset to 0 starts a notice
  // again.
  poppedFor_ = std::min(poppedFor_ + dt, popSeconds);
  flashedFor_ = std::min(flashedFor_ + dt, flashSeconds);
  const bool popping = poppedFor_ < popSeconds;
  const bool flashing = flashedFor_ < flashSeconds;
  setShown(labelBanked, popping);
  setShown(labelComboLost, flashing);
  Panel* box = notice.get();
  if (!box) return;
  if (box->gameObject().activeSelf() != (popping || flashing)) box->gameObject().setActive(popping || flashing);
  if (popping) {
    box->alpha = fadeOut(poppedFor_, popSeconds, 0.4f);
    // Lands a third larger and settles within a fifth of a second.
    if (Label* l = labelBanked.get()) {
      // At age 0 the factor is 1.33, at 0.1 s it is 1.165, and from 0.2 s on it stays 1.
      l->fontSize = bankedFontSize_ * (1.0f + 0.33f * std::max(0.0f, 1.0f - poppedFor_ / 0.2f));
    }
  } else if (flashing) {
    // Three blinks, then a fade.
    const bool dim = flashedFor_ < 0.6f && std::fmod(flashedFor_, 0.2f) >= 0.12f;
    box->alpha = dim ? 0.3f : fadeOut(flashedFor_, flashSeconds, 0.5f);
  }
}

void DriftFeedback::describe(FieldWriter& out) const {
  out.number("poppedFor", poppedFor_);
  out.number("flashedFor", flashedFor_);
}

}  // namespace cd
