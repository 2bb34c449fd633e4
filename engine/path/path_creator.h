#pragma once
// The path provider component: anchor points in its object's local space, sampled into a
// VertexPath whose queries answer in world space, and a notification when the path is edited.
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/component.h"
#include "engine/path/bezier_path.h"
#include "engine/path/vertex_path.h"

namespace engine {

class PathCreator final : public Component {
 public:
  using SubscriptionId = std::uint64_t;  // 0 is never a valid id

  // The sampled path; rebuilt on first use after an edit. The reference is valid until the next
  // edit of this provider: query it, don't keep it.
  const VertexPath& path() const;
  const BezierPath& bezierPath() const;

  const std::vector<Vector3>& points() const { return points_; }
  bool isClosed() const { return closed_; }
  float spacing() const { return spacing_; }

  // Each edit notifies the pathUpdated subscribers. Non-finite points are dropped with a warning.
  void SetPoints(std::vector<Vector3> localPoints);
  void SetClosed(bool closed);
  // Local units between sampled points; non-positive or non-finite values restore the default.
  void SetSpacing(float spacing);
  // Rebuilds and notifies, for edits made without the setters (and for tools).
  void NotifyPathModified();

  // `fn` runs (inside the engine's callback guard) after each edit, as long as `subscriber`
  // lives; a destroyed subscriber is dropped without being called.
  SubscriptionId SubscribePathUpdated(const Component& subscriber, std::function<void()> fn);
  void UnsubscribePathUpdated(SubscriptionId id);
  std::size_t pathUpdatedSubscriberCount() const;  // live ones

 private:
  void Edited();

  struct Subscription {
    SubscriptionId id;
    Ref<Component> owner;
    std::function<void()> fn;  // null once unsubscribed
  };

  std::vector<Vector3> points_;
  bool closed_ = false;
  float spacing_ = VertexPath::kDefaultSpacing;
  mutable bool dirty_ = true;
  mutable BezierPath bezier_;
  mutable VertexPath path_;
  std::vector<Subscription> subscriptions_;
  SubscriptionId nextId_ = 1;
  int notifying_ = 0;  // depth of notification passes; removal is deferred while > 0
};

}  // namespace engine
