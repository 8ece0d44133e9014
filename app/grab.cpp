#include "app/grab.h"

void Grab::SetpTosysCamera() {}
