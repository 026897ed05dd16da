/*
 * Builds the Port's parts in dependency order, since some constructors take references or values
 * from parts made earlier.
 */
#include "src/startup/port_parts.h"

#include "src/audio/audio_output.h"
#include "src/devices/device_state.h"
#include "src/diag/diag_state.h"
#include "src/menu/settings_menu.h"
#include "src/renderer/rt64_context.h"
#include "src/settings/settings_state.h"
#include "src/startup/port_devices.h"
#include "src/tf_os/os_state.h"

namespace tf {

void make_port_parts(Port& port) {
  port.settings.make();
  port.diag.make(port);
  port.os.make();
  port.audio.make(port.volume_gain, port.switches.trace);
  port.renderer.make(port);
  // Needs the settings already made, for their menu mutex; the devices below likewise read the
  // controller hooks out of diag.
  port.menu.make(port.settings->menu_mutex, port_menu_services(port));
  port.devices.make(port, port_device_calls(port), controller_env_from_environment(), port.switches.trace_rumble,
                    port.diag->controller_hooks);
}

}  // namespace tf
