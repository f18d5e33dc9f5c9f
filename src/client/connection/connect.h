// Choosing a server to connect to.
#pragma once

/// "connect" and "reconnect".
void CL_StartConnect_f();
void CL_Reconnect_f();

/// Joins the server of this process, which is about to load a map.
void CL_StartLocalMapLoad();
