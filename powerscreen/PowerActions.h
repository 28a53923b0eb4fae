// The three power actions; the slide is their confirmation, and their results are not examined.
#pragma once

// Through the vendor's library when the device has it, else the shell's power-off request
// followed by the system's power-off state.
void turnOffDevice();
void restartDevice();
void sleepDevice();
