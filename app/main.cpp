#include "app/book_app.h"

wxIMPLEMENT_APP(CBookApp);
