#pragma once
// The reference of the export benchmarks: libjpeg compressing a page's 24-bit rows into memory
// in one plain pass on one thread, with nothing of ours in between.
class TKvBitmap;

// Seconds taken, or -1 on failure; Size receives the compressed size.
double LibjpegAloneSeconds(const TKvBitmap& page, int quality, unsigned long& size);
