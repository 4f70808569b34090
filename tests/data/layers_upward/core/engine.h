#include "frames/frame.h"
