#pragma once

// Resource identifiers of the program.
#define IDI_DODOZUZADO 1
