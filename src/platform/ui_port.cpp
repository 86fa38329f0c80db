#include "platform/ui_port.h"
