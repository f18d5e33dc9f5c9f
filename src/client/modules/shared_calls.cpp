/*
 * Carries out system calls for both client modules by unpacking their arguments and passing them
 * to the renderer, the sound system or the key code. Arguments are read from index 1 on. Calls
 * without a result return 0 to the module. Where the two modules differ, the caller supplies the
 * difference as a parameter, such as the extension numbers or the renderer function to use.
 */
#include "client/modules/shared_calls.h"

#include "client/hooks.h"
#include "client/input/key_events.h"
#include "client/screen/renderer.h"
#include "sound/sound.h"
#include "vm/common_calls.h"

namespace {

std::string_view NameOrEmpty(const SyscallArgs& args, int index) { return args.optionalText(index).value_or(""); }

Vec3 ColorFrom(const SyscallArgs& args, int first) {
    return {args.real(first), args.real(first + 1), args.real(first + 2)};
}

}  // namespace

int64_t Syscall_RegisterModel(const SyscallArgs& args) { return re.RegisterModel(NameOrEmpty(args, 1)); }
int64_t Syscall_RegisterSkin(const SyscallArgs& args) { return re.RegisterSkin(NameOrEmpty(args, 1)); }
int64_t Syscall_RegisterSound(const SyscallArgs& args) { return SND_RegisterSound(NameOrEmpty(args, 1)); }

int64_t Syscall_StartBackgroundTrack(const SyscallArgs& args) {
    SND_StartBackgroundTrack(NameOrEmpty(args, 1), NameOrEmpty(args, 2));
    return 0;
}

int64_t Syscall_AddRefEntity(const SyscallArgs& args, bool shaderTimeInMsec) {
    re.AddRefEntityToScene(args.read<refEntity_t>(1), shaderTimeInMsec);
    return 0;
}

int64_t Syscall_AddPolys(const SyscallArgs& args, int32_t polygonCount) {
    const int32_t corners = args.integer(2);
    // The product is taken in 64 bits, since 65536 * 65536 would not fit in 32. A negative count
    // gives -1 outright, otherwise -3 and -2 would multiply to a plausible 6.
    const int64_t total = corners < 0 || polygonCount < 0 ? -1 : int64_t{corners} * polygonCount;
    if (const auto vertices = args.array<polyVertex_t>(3, total); !vertices.empty()) {
        re.AddPolyToScene(args.integer(1), corners, vertices);
    }
    return 0;
}

// The renderer function is passed in, so one handler serves every kind of light with this
// signature. The colour takes arguments 3 to 5.
int64_t Syscall_AddLight(const SyscallArgs& args, decltype(refFunctions_t::AddDlightToScene) add) {
    add(args.read<Vec3>(1), args.real(2), ColorFrom(args, 3));
    return 0;
}

int64_t Syscall_AddLinearLight(const SyscallArgs& args) {
    // A renderer may lack this function. The call then does nothing, and
    // Syscall_QueryClientExtension leaves the extension out.
    if (!re.AddLinearLightToScene) return 0;
    re.AddLinearLightToScene(args.read<Vec3>(1), args.read<Vec3>(2), args.real(3), ColorFrom(args, 4));
    return 0;
}

int64_t Syscall_ModelBounds(const SyscallArgs& args) {
    const Bounds bounds = re.GetModelBounds(args.integer(1));
    args.write(2, bounds.mins);
    args.write(3, bounds.maxs);
    return 0;
}

int64_t Syscall_SetKeyCapture(const SyscallArgs& args) {
    // The module's mask replaces the current one, except that a console bit already set is put
    // back. A mask of 0 with the console open leaves just that bit.
    Key_SetCaptureMask(args.integer(1) | (Key_GetCaptureMask() & KEYCAPTURE_CONSOLE));
    return 0;
}

int64_t Syscall_QueryClientExtension(const SyscallArgs& args, const ClientExtensions& numbers) {
    const ModuleExtension extensions[] = {
        {"trap_R_AddRefEntityToScene2", numbers.addRefEntityTimed},
        {"trap_R_AddLinearLightToScene_VXE", numbers.addLinearLight},
    };
    // The linear light must stay last in the table, because it is dropped by shortening the span
    // to one entry.
    return Syscall_QueryExtension(args, std::span(extensions).first(re.AddLinearLightToScene ? 2 : 1));
}

const botlib_api_t& CL_ScriptLibrary() {
    // Static, because a reference to it is returned. The hook is asked at every call, so no
    // library pointer is kept here.
    static constexpr botlib_api_t NONE{};
    const botlib_api_t* library = clientHooks.botLibrary();
    return library ? *library : NONE;
}
