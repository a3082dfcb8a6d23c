#pragma once
// A synthetic photograph for benchmarks: smooth light and colour with a fine grain.
#include "render/KvGraphics.h"

TKvBitmap PhotoBitmap(int w, int h);
