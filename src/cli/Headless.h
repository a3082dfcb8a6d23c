#pragma once
// The commands that run without a window: rendering a project to a picture file and writing a
// stored file back as plain text. They use the core alone and create no widgets.
#include "cli/CommandLine.h"

// Exit status: 0 done, 1 the file could not be read, rendered or written.
int RunExport(const TKvCommandLine& command);
int RunDump(const TKvCommandLine& command);
// The page fitted into a square of ThumbnailSize pixels, written as a PNG picture (for file
// managers, which name the output as they like).
int RunThumbnail(const TKvCommandLine& command);
