// Prints the build stamp compiled into it: "DATE - TIME".
#include "vok_splash.h"

#include <stdio.h>

int main() {
    printf("%s - %s\n", vok_build_date(), vok_build_time());
    return 0;
}
