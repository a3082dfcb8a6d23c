#pragma once
// The page rendered in horizontal bands instead of as one picture: each band is painted at its
// place on the page (the same pixels the whole-page render gives those rows) and handed on as soon
// as it is done, so a writer can stream the page while only one band of it exists. Item pictures
// are kept from the first band an item reaches to the last one and released then.
#include "KvXPageComposer.h"

#include <functional>

// Band is a 24-bit picture of the page's width holding the page's rows Top .. Top + height - 1.
// Returning false stops the render, which then fails.
using TKvBandSink = std::function<bool(TKvBitmap& band, int top)>;

enum TKvBandOrder { boTopDown, boBottomUp };

// A band height of about this many pixels: large enough that the per-band work of the items is
// small against their pixels, small enough that a band is a few megabytes. Settable for tests.
extern qint64 PageBandPixels;

// The rows of one band for a page of Width pixels: about PageBandPixels, a multiple of Multiple
// (the JPEG encoder's MCU height), at least Multiple.
int PageBandHeight(int width, int multiple);

// Renders the page as RenderToPicture does (layout at Resolution, tiles at TileResolution, the
// same progress steps), in bands of BandHeight rows (the last may be shorter) in the given order.
// Picture caching is restored afterwards, also when it fails. False when a band could not be
// allocated, painting failed or the sink refused a band.
bool RenderPageInBands(TKvXPageComposer& composer, int resolution, int tileResolution, TKvDesignPaintOptions options,
                       int bandHeight, TKvBandOrder order, const TKvBandSink& sink, TKvProgress* progress = nullptr);
