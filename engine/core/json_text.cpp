/*
 * Dumps JSON with space indentation, leaving valid non-ASCII text unescaped.
 */
#include "engine/core/json_text.h"

namespace engine {

std::string ToJsonText(const nlohmann::json& value, int indent) {
  return value.dump(indent, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace engine
