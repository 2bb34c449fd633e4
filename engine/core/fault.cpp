#include "engine/core/fault.h"

#include "engine/core/engine.h"

namespace engine {

bool ReportFaultOnce(const std::string& key, std::string_view text, LogLevel level) {
  if (Engine::HasCurrent() && !Engine::Current().faults().First(key)) return false;
  Debug::Sink().Write(level, text);
  return true;
}

bool ReportFault(std::string_view object, std::string_view text, LogLevel level, FaultSite site) {
  // The object is part of the key: two runners missing the same child are two lines.
  std::string key = std::string(site.file) + ":" + std::to_string(site.line) + ":" + std::string(object);
  return ReportFaultOnce(key, text, level);
}

}  // namespace engine
