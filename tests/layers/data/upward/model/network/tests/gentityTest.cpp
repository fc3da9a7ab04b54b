#include "model/run/simulation.h"
