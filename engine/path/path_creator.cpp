/*
 * Keeps a path's editable inputs and turns them into a curve and its sampled form only when
 * someone asks. Each setter stores its input and then goes through Edited, which marks the cache
 * stale and calls the subscribers. During such a pass subscriptions are blanked or appended but
 * not erased, so positions in the list stay valid even when callbacks edit the path again.
 */
#include "engine/path/path_creator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/debug.h"
#include "engine/core/fault.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"

namespace engine {

const VertexPath& PathCreator::path() const {
  if (dirty_) {
    bezier_ = BezierPath(points_, closed_);
    path_ = VertexPath(bezier_, spacing_);
    // Queries go through the live transform, so moving the provider moves its path.
    path_.SetSpace(Ref<Transform>(transform()));
    // Cleared last, once the curve, its samples and their space are all in place.
    dirty_ = false;
  }
  return path_;
}

const BezierPath& PathCreator::bezierPath() const {
  // Called for its side effect: it refreshes bezier_ when stale.
  path();
  return bezier_;
}

void PathCreator::SetPoints(std::vector<Vector3> localPoints) {
  auto bad = [](const Vector3& v) { return !std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z); };
  if (std::any_of(localPoints.begin(), localPoints.end(), bad)) {
    ReportFault(gameObject().name(), "PathCreator on '" + gameObject().name() +
                                         "': non-finite points dropped; give the path finite points");
    std::erase_if(localPoints, bad);
  }
  points_ = std::move(localPoints);
  Edited();
}

void PathCreator::SetClosed(bool closed) {
  closed_ = closed;
  Edited();
}

void PathCreator::SetSpacing(float spacing) {
  // NaN fails the first test, but infinity passes it and needs isfinite.
  spacing_ = (spacing > 0 && std::isfinite(spacing)) ? spacing : VertexPath::kDefaultSpacing;
  Edited();
}

void PathCreator::NotifyPathModified() { Edited(); }

void PathCreator::Edited() {
  // Set before the callbacks run, so a subscriber that calls path() gets the edited shape.
  dirty_ = true;
  ++notifying_;
  // Subscriptions added by a subscriber during the pass are called from the next edit on.
  const std::size_t n = subscriptions_.size();
  for (std::size_t i = 0; i < n && i < subscriptions_.size(); ++i) {
    Component* owner = subscriptions_[i].owner.Get();
    if (!owner || !subscriptions_[i].fn) continue;
    // The copy also survives a subscriber adding subscriptions, which may reallocate the vector.
    std::function<void()> fn = subscriptions_[i].fn;  // the subscriber may unsubscribe itself
    Scene::Guard(*owner, "pathUpdated", fn);
  }
  // A nested edit only brings the depth from 2 to 1; the outermost pass does the erasing.
  if (--notifying_ == 0)
    std::erase_if(subscriptions_, [](const Subscription& s) { return !s.fn || !s.owner; });
}

PathCreator::SubscriptionId PathCreator::SubscribePathUpdated(const Component& subscriber, std::function<void()> fn) {
  if (!fn) return 0;
  if (notifying_ == 0) std::erase_if(subscriptions_, [](const Subscription& s) { return !s.fn || !s.owner; });
  const SubscriptionId id = nextId_++;
  subscriptions_.push_back(Subscription{id, Ref<Component>(const_cast<Component&>(subscriber)), std::move(fn)});
  return id;
}

void PathCreator::UnsubscribePathUpdated(SubscriptionId id) {
  // Blanking takes effect at once, so an entry not yet reached in a running pass is skipped.
  for (Subscription& s : subscriptions_)
    if (s.id == id) s.fn = nullptr;
  if (notifying_ == 0) std::erase_if(subscriptions_, [](const Subscription& s) { return !s.fn; });
}

std::size_t PathCreator::pathUpdatedSubscriberCount() const {
  return static_cast<std::size_t>(std::count_if(subscriptions_.begin(), subscriptions_.end(),
                                                [](const Subscription& s) { return s.fn && s.owner; }));
}

}  // namespace engine
