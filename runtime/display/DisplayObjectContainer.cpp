/*
 * Keeps a container's ordered children and the parent links between them, and sends the
 * display-list events as children come and go. addChildAt and removeChildAt dispatch added or
 * removed to the child, and addedToStage or removedFromStage to its whole subtree only when this
 * container is on a stage. Because listeners run during these calls, both check afterwards where
 * the child actually is. Bounds, shape hits and painting walk the children in index order, with
 * index 0 at the bottom.
 */
#include "runtime/display/DisplayObjectContainer.h"

#include "runtime/Errors.h"
#include "runtime/display/Stage.h"

#include <QPainter>

#include <algorithm>

namespace flash::display {

namespace {

void DispatchToSubtree(DisplayObject& object, const QString& type)
{
  events::Event event(type);
  object.dispatchEvent(event);
  if (auto* container = dynamic_cast<DisplayObjectContainer*>(&object)) {
    // Iterates over a copy, so listeners that add or remove children during dispatch cannot
    // disturb the loop.
    const auto children = container->children();
    for (const auto& child : children) {
      DispatchToSubtree(*child, type);
    }
  }
}

}  // namespace

DisplayObjectContainer::~DisplayObjectContainer()
{
  // Children can outlive the container through their shared pointers, so their parent link is
  // cleared here.
  for (const auto& child : children_) {
    child->parent_ = nullptr;
  }
}

void DisplayObjectContainer::addChildAt(const std::shared_ptr<DisplayObject>& child, int index)
{
  if (!child) {
    throw ArgumentError("addChildAt: the child is null");
  }
  if (child.get() == this) {
    throw ArgumentError("addChildAt: an object cannot be its own child");
  }
  // Adding an ancestor would make a cycle in the parent chain.
  if (auto* childContainer = dynamic_cast<DisplayObjectContainer*>(child.get());
      childContainer != nullptr && childContainer->contains(this)) {
    throw ArgumentError("addChildAt: an object cannot be added to one of its own children");
  }
  if (child->parent_ == this) {
    // A child already here is only reordered, and setChildIndex limits the index to numChildren -
    // 1.
    setChildIndex(child.get(), index);
    return;
  }
  checkIndex(index, numChildren());
  if (child->parent_ != nullptr) {
    child->parent_->removeChild(child.get());
    // Listeners of the removal may have taken children out of this container, so the index is
    // clamped to the new count.
    index = std::min(index, numChildren());
  }
  children_.insert(children_.begin() + index, child);
  child->parent_ = this;
  // Invalidated after the parent link is set, so its area can be found on the stage.
  child->invalidate();

  events::Event added(events::Event::ADDED, true);
  child->dispatchEvent(added);
  // A listener of added may have moved the child elsewhere. In that case this container does not
  // announce it to the stage.
  if (Stage* stage = this->stage(); stage != nullptr && child->parent_ == this) {
    DispatchToSubtree(*child, events::Event::ADDED_TO_STAGE);
    stage->wakeFrameClock();
  }
}

std::shared_ptr<DisplayObject> DisplayObjectContainer::removeChild(DisplayObject* child)
{
  const int index = indexOf(child);
  if (index < 0) {
    throw ArgumentError("removeChild: the object is not a child of this container");
  }
  return removeChildAt(index);
}

std::shared_ptr<DisplayObject> DisplayObjectContainer::removeChildAt(int index)
{
  // An empty container gives a limit of -1, so every index throws.
  checkIndex(index, numChildren() - 1);
  std::shared_ptr<DisplayObject> child = children_[static_cast<size_t>(index)];
  events::Event removed(events::Event::REMOVED, true);
  child->dispatchEvent(removed);
  if (stage() != nullptr) {
    DispatchToSubtree(*child, events::Event::REMOVED_FROM_STAGE);
  }
  // Invalidated while the child is still linked, so its area on the stage can still be found.
  child->invalidate();
  // Listeners may have moved the child meanwhile.
  const int now = indexOf(child.get());
  if (now >= 0) {
    children_.erase(children_.begin() + now);
    // If a listener already moved the child to another container, its parent link to that one is
    // left as it is.
    child->parent_ = nullptr;
  }
  return child;
}

std::shared_ptr<DisplayObject> DisplayObjectContainer::getChildAt(int index) const
{
  checkIndex(index, numChildren() - 1);
  return children_[static_cast<size_t>(index)];
}

std::shared_ptr<DisplayObject> DisplayObjectContainer::getChildByName(const QString& name) const
{
  const auto found = std::find_if(children_.begin(), children_.end(),
                                  [&name](const auto& child) { return child->name() == name; });
  // Returns the first child with that name, or null when there is none.
  return found != children_.end() ? *found : nullptr;
}

int DisplayObjectContainer::getChildIndex(const DisplayObject* child) const
{
  const int index = indexOf(child);
  if (index < 0) {
    throw ArgumentError("getChildIndex: the object is not a child of this container");
  }
  return index;
}

void DisplayObjectContainer::setChildIndex(DisplayObject* child, int index)
{
  // getChildIndex throws for an object that is not a child before the index is checked.
  const int from = getChildIndex(child);
  checkIndex(index, numChildren() - 1);
  if (from == index) {
    return;
  }
  std::shared_ptr<DisplayObject> moving = children_[static_cast<size_t>(from)];
  children_.erase(children_.begin() + from);
  // The child is removed, then inserted at the new index. For example, moving A to index 2 in [A,
  // B, C] gives [B, C, A].
  children_.insert(children_.begin() + index, moving);
  moving->invalidate();
}

bool DisplayObjectContainer::contains(const DisplayObject* object) const
{
  // Walks up from the object itself, so the container contains itself.
  for (const DisplayObject* node = object; node != nullptr; node = node->parent()) {
    if (node == this) {
      return true;
    }
  }
  return false;
}

QRectF DisplayObjectContainer::localBounds() const
{
  QRectF result = contentBounds();
  for (const auto& child : children_) {
    const QRectF childBounds = child->localBounds();
    if (!childBounds.isNull()) {
      // Hidden children count too. Each child's bounds are mapped into this container's space, and
      // children with null bounds are skipped.
      result |= child->transform().mapRect(childBounds);
    }
  }
  return result;
}

bool DisplayObjectContainer::hitsShape(QPointF local) const
{
  if (hitsContent(local)) {
    return true;
  }
  return std::any_of(children_.begin(), children_.end(), [local](const auto& child) {
    // Only visible children are tested, with the point mapped into each child's space through its
    // inverse transform.
    return child->visible() && child->hitsShape(child->transform().inverted().map(local));
  });
}

void DisplayObjectContainer::paintChildren(QPainter& painter, RepaintCover* cover) const
{
  for (const auto& child : children_) {
    child->render(painter, cover);
  }
}

int DisplayObjectContainer::indexOf(const DisplayObject* child) const
{
  const auto found =
      std::find_if(children_.begin(), children_.end(), [child](const auto& entry) { return entry.get() == child; });
  return found != children_.end() ? static_cast<int>(found - children_.begin()) : -1;
}

void DisplayObjectContainer::checkIndex(int index, int limit) const
{
  // The limit is inclusive: addChildAt passes numChildren, and the other methods pass numChildren
  // - 1.
  if (index < 0 || index > limit) {
    throw RangeError(QStringLiteral("child index %1 is outside 0 … %2").arg(index).arg(limit).toStdString());
  }
}

}  // namespace flash::display
