// Printing on a device the host chose, for hosts that already work with Qt.
#pragma once

#include <QPagedPaintDevice>

#include "platform/Forms.h"

namespace platform {

// Starts a job of the printer on Device, typically a QPrinter after its print dialog; set it to
// full-page mode so that the canvas spans the whole paper. The job takes the device's page size
// and resolution; Monochrome makes the printer report 2 colours until the job ends.
// EWriteError when the device cannot be painted on; EInvalidOperation while a job runs.
void BeginDocOn(TPrinter& Printer, QPagedPaintDevice& Device, bool Monochrome);

}  // namespace platform
