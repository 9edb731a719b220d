#include "engine/log.h"
int main() { return 0; }
