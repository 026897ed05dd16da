// The log files of a start without a usable standard error.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>

#include "src/host/files.h"
#include "src/host/process.h"
#include "src/shared/log.h"
#include "src/startup/startup.h"

namespace tf {

void redirect_logs(const std::filesystem::path& data_folder) {
  if (host::stderr_is_usable() && fileno(stderr) >= 0 && !std::getenv("MARROWGATE")) return;
  std::filesystem::path logs = data_folder / "logs";
  std::error_code ec;
  std::filesystem::create_directories(logs, ec);
  host::move_replacing(logs / "tumbleford.log", logs / "tumbleford.prev.log");  // no log yet is fine
  std::filesystem::path log = logs / "tumbleford.log";
  if (int e = host::send_standard_streams_to(log))
    log_line(LogTag::tf, "could not open the log file %s (%s); messages stay on standard error", log.c_str(),
             std::strerror(e));
}

}  // namespace tf
