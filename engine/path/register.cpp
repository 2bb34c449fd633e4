/*
 * Binds each template field name to the PathCreator setter that receives its value, and each
 * end-of-path name to the number its enumerator carries in vertex_path.h.
 */
#include "engine/path/register.h"

#include "engine/path/path_creator.h"

namespace engine {

void RegisterPathTypes(TypeRegistry& r) {
  r.Enum<EndOfPathInstruction>({{"Loop", 0}, {"Reverse", 1}, {"Stop", 2}});
  r.Component<PathCreator>("PathCreator")
      .Property<std::vector<Vector3>>("points", [](PathCreator& p, const std::vector<Vector3>& v) { p.SetPoints(v); })
      .Property<bool>("isClosed", [](PathCreator& p, const bool& v) { p.SetClosed(v); })
      .Property<float>("spacing", [](PathCreator& p, const float& v) { p.SetSpacing(v); });
}

}  // namespace engine
