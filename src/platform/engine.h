#pragma once
// What game code may use of the engine: math, objects, behaviours, routines, scenes,
// time, events, log lines and the application.

#include "platform/behaviour.h"
#include "platform/events.h"
#include "platform/log.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/routine.h"
#include "platform/scene.h"
#include "platform/system.h"
#include "platform/time.h"
