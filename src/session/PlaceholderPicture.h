#pragma once
// The picture that picture items of a template show when the template carries none: a calm
// 1024 x 768 landscape, drawn once and kept as a JPEG like a photograph the user would place.
class TKvPicture;

void MakePlaceholderPicture(TKvPicture& picture);
