#pragma once
// Hands the skin the product tools module loaded (start-up step 10) to the
// toolkit the wizard is drawn with: the colours of the header band, the
// page area and the button row, the header image and the title-bar icons,
// by the names of the skin's look document (see the README).

class VLToolsHost;

// True when a skin was loaded and is now the toolkit's current skin; false
// (and the toolkit keeps the system's look) otherwise.
bool ApplyProductSkin(const VLToolsHost& tools);
