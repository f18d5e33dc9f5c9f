// Fetching an archive from the HTTP address that the server points to. Every failure is a drop error.
#pragma once

#include <string_view>

bool CL_cURL_Supported();

/// Also leaves the server, unless that lets the client stay.
void CL_cURL_BeginDownload(std::string_view localName, std::string_view url);

bool CL_cURL_Active();

/// Drives the transfer; once a frame while it is active.
void CL_cURL_Step();

/// Ends it, if there is one, and removes what it has written.
void CL_cURL_Cleanup();
