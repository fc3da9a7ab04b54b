#include "platform/exception.h"
#include "model/network/net.h"
