// The interface and class ids of the media-player headers, defined once for the program.
#include <initguid.h>

#include <wmp.h>
