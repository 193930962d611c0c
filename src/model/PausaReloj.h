#pragma once
// A coroutine's pause on a Reloj: resumes after `ms` milliseconds of that clock (a test's fake
// clock when it moves past them). The wake-up belongs to the waiting coroutine, so it comes
// whatever happened meanwhile to the object that waits: check it after the pause. GUI thread only.
#include "platform/base/Reloj.h"

#include <QCoroTask>

QCoro::Task<> pausaEn(Reloj &reloj, qint64 ms);
