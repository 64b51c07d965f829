// The build stamp. This file is compiled into each bundle on its own, each
// time the bundle is built, so that every deliverable shows when it was
// built; with SOURCE_DATE_EPOCH set, the compiler takes that time instead,
// and the build can be reproduced.
#include "vok_splash.h"

const char *vok_build_date(void) {
    return __DATE__;
}
const char *vok_build_time(void) {
    return __TIME__;
}
