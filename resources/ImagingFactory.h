// The one Imaging factory of the process, created by whichever image operation runs first.
#pragma once

#include <imaging.h>

// Never null: without the Imaging component the program cannot show its skin, so a failure to
// create the factory is fatal.
IImagingFactory* imagingFactory();
