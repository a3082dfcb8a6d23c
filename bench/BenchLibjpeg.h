#pragma once
// The reference of the export benchmarks: libjpeg compressing a page's 24-bit rows into memory
// in one plain pass on one thread, with nothing of ours in between.
class TKvBitmap;

class QString;

// Seconds taken, or -1 on failure; Size receives the compressed size.
double LibjpegAloneSeconds(const TKvBitmap& page, int quality, unsigned long& size);

// The median of Runs timings of libjpeg alone on the pixels of the project at Path, rendered once
// in this process at Dpi with the date Date ("2026-03-18"); -1 when it does not render.
double LibjpegSecondsOfProject(const QString& path, const char* date, int dpi, int tileResolution, int quality,
                               int runs);
