#include "app/WineTahoma.h"

// Windows ships Tahoma itself.
void registerWineTahoma() {}
