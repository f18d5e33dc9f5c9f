// The WebAssembly instructions that the translator names. The numbers are those of the binary format.
#pragma once

#include <cstdint>
#include <string>

// clang-format off
enum class Wasm : uint8_t {
    Unreachable = 0x00, Nop, Block, Loop, If, Else,
    End = 0x0B, Br, BrIf, BrTable, Return, Call, CallIndirect,
    Drop = 0x1A, Select,
    LocalGet = 0x20, LocalSet, LocalTee, GlobalGet, GlobalSet,

    I32Load = 0x28, I64Load, F32Load, F64Load, I32Load8S, I32Load8U, I32Load16S, I32Load16U,
    I64Load8S, I64Load8U, I64Load16S, I64Load16U, I64Load32S, I64Load32U,
    I32Store, I64Store, F32Store, F64Store, I32Store8, I32Store16, I64Store8, I64Store16, I64Store32,

    I32Const = 0x41, I64Const, F32Const, F64Const,

    I32Eqz, I32Eq, I32Ne, I32LtS, I32LtU, I32GtS, I32GtU, I32LeS, I32LeU, I32GeS, I32GeU,
    I64Eqz, I64Eq, I64Ne, I64LtS, I64LtU, I64GtS, I64GtU, I64LeS, I64LeU, I64GeS, I64GeU,
    F32Eq, F32Ne, F32Lt, F32Gt, F32Le, F32Ge,

    I32Clz = 0x67, I32Ctz, I32Popcnt, I32Add, I32Sub, I32Mul, I32DivS, I32DivU, I32RemS, I32RemU,
    I32And, I32Or, I32Xor, I32Shl, I32ShrS, I32ShrU, I32Rotl, I32Rotr,
    I64Add = 0x7C, I64Sub, I64Mul, I64DivS, I64DivU, I64RemS, I64RemU,
    I64And, I64Or, I64Xor, I64Shl, I64ShrS, I64ShrU, I64Rotl, I64Rotr,
    F32Abs, F32Neg, F32Ceil, F32Floor, F32Trunc, F32Nearest, F32Sqrt,
    F32Add, F32Sub, F32Mul, F32Div, F32Min, F32Max, F32Copysign,

    I32WrapI64 = 0xA7, I32TruncF32S, I32TruncF32U,
    I64ExtendI32S = 0xAC, I64ExtendI32U,
    F32ConvertI32S = 0xB2, F32ConvertI32U,
    I32ReinterpretF32 = 0xBC,
    F32ReinterpretI32 = 0xBE,
    LastNumeric = 0xBF,
};
// clang-format on

/// The text format's name for an instruction that may have to be refused, or else its number.
std::string NameOf(Wasm op);
